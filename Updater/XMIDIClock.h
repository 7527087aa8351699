#pragma once

#include <windows.h>

// Time source of the MIDI ports' bounded waits. The waits poll every
// millisecond; tests hand the ports a clock of their own so that a wait of a
// second costs no real time.
class XMIDIClock {
public:
    virtual ~XMIDIClock() = default;
    virtual DWORD Milliseconds() = 0;
    virtual void Sleep(DWORD milliseconds) = 0;
};

// The process-wide real clock.
XMIDIClock& XMIDISystemClock();

// Polls isDone every millisecond until it holds or timeoutMs have passed on
// the clock; returns whether it held.
template <typename Condition>
bool XMIDIWaitUntil(XMIDIClock& clock, DWORD timeoutMs, Condition isDone)
{
    const DWORD start = clock.Milliseconds();
    while (!isDone()) {
        if (clock.Milliseconds() - start >= timeoutMs) {
            return isDone();
        }
        clock.Sleep(1);
    }
    return true;
}
