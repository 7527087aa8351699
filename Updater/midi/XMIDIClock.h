#pragma once

#include <windows.h>

// Time source of the updater's bounded waits and pauses. Tests hand the
// ports and the protocol engine a clock of their own so that a wait of
// seconds costs no real time.
class XMIDIClock {
public:
    virtual ~XMIDIClock() = default;
    virtual DWORD Milliseconds() = 0;
    virtual void Sleep(DWORD milliseconds) = 0;
    // Blocks until the event `signal` is set or timeoutMs have passed; true
    // when it is set. The real clock wakes the moment the event is set:
    // polling with 1 ms sleeps would cost a scheduler tick (about 15.6 ms on
    // Windows) per wait.
    virtual bool WaitForSignal(HANDLE signal, DWORD timeoutMs) = 0;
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
