#pragma once

#include <windows.h>
#include <mmsystem.h>

// A SysEx buffer as the system sees it, with the port it is prepared for.
// A record is prepared before the port gets it and unprepared before it is
// freed.

struct XMIDIInHeader {
    XMIDIInHeader(HMIDIIN port, BYTE* buffer, DWORD size);

    MMRESULT Prepare();
    MMRESULT Unprepare();
    MMRESULT AddToPort();

    HMIDIIN port;
    MIDIHDR header;
};

// Points at the sender's bytes; they are not copied.
struct XMIDIOutHeader {
    XMIDIOutHeader(HMIDIOUT port, const BYTE* data, DWORD length);

    MMRESULT Prepare();
    MMRESULT Unprepare();
    MMRESULT Send();

    // True once the port has finished with the message; until then the port
    // may still read the bytes and the record must stay alive.
    bool IsDone() const;

    HMIDIOUT port;
    MIDIHDR header;
};
