/*
 * Wraps a MIDIHDR with the port it belongs to, for input and for output. The calls go in order:
 * prepare, hand to the port, wait until the port has finished, unprepare. The port keeps the
 * address of the header, so a record must not move in between.
 */
#include "XMIDIHeaders.h"

namespace {

// Zeroed first because dwFlags must be 0 when a header is prepared.
MIDIHDR MakeHeader(BYTE* data, DWORD length)
{
    MIDIHDR header = {};
    header.lpData = reinterpret_cast<LPSTR>(data);
    header.dwBufferLength = length;
    header.dwBytesRecorded = length;
    return header;
}

}  // namespace

XMIDIInHeader::XMIDIInHeader(HMIDIIN inPort, BYTE* buffer, DWORD size) : port(inPort), header(MakeHeader(buffer, size))
{
    // Nothing has been received yet; the port fills this in.
    header.dwBytesRecorded = 0;
}

MMRESULT XMIDIInHeader::Prepare() { return midiInPrepareHeader(port, &header, sizeof header); }

MMRESULT XMIDIInHeader::Unprepare() { return midiInUnprepareHeader(port, &header, sizeof header); }

MMRESULT XMIDIInHeader::AddToPort() { return midiInAddBuffer(port, &header, sizeof header); }

// The system only reads an output buffer, so the sender's bytes may be const.
XMIDIOutHeader::XMIDIOutHeader(HMIDIOUT outPort, const BYTE* data, DWORD length)
    : port(outPort), header(MakeHeader(const_cast<BYTE*>(data), length))
{
}

MMRESULT XMIDIOutHeader::Prepare() { return midiOutPrepareHeader(port, &header, sizeof header); }

MMRESULT XMIDIOutHeader::Unprepare() { return midiOutUnprepareHeader(port, &header, sizeof header); }

MMRESULT XMIDIOutHeader::Send() { return midiOutLongMsg(port, &header, sizeof header); }

bool XMIDIOutHeader::IsDone() const
{
    // The system sets the flag from its own thread.
    const volatile DWORD& flags = header.dwFlags;
    return (flags & MHDR_DONE) != 0;
}
