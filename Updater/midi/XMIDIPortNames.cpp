#include "XMIDIPortNames.h"

#include "XMIDIExceptions.h"

#include <mmsystem.h>

#include <cstring>

namespace {

void CopyPortName(const char (&portName)[MAXPNAMELEN], char* name)
{
    // The system terminates the name; the bound keeps a faulty driver from
    // writing past the caller's 32 characters.
    std::strncpy(name, portName, MAXPNAMELEN - 1);
    name[MAXPNAMELEN - 1] = '\0';
}

}  // namespace

void GetInPortName(UINT portIndex, char* name)
{
    MIDIINCAPSA caps = {};
    const MMRESULT result = midiInGetDevCapsA(portIndex, &caps, sizeof caps);
    if (result != MMSYSERR_NOERROR) {
        throw XMIDIInException(result);
    }
    CopyPortName(caps.szPname, name);
}

bool GetOutPortName(UINT portIndex, char* name)
{
    MIDIOUTCAPSA caps = {};
    if (midiOutGetDevCapsA(portIndex, &caps, sizeof caps) != MMSYSERR_NOERROR) {
        return false;
    }
    CopyPortName(caps.szPname, name);
    return true;
}
