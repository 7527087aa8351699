#pragma once

#include "XMIDIClock.h"

#include <functional>
#include <map>

// A clock that moves only when the code under test sleeps or waits on it,
// starting just below the 32-bit wrap so that every wait crosses it. Actions
// can be scheduled at times on it (a reply, a completion); a sleep that
// reaches an action's time runs it at that time, on the sleeping thread.
class FakeClock : public XMIDIClock {
public:
    static constexpr DWORD kStart = 0xFFFFFF00u;

    DWORD Milliseconds() override { return m_now; }
    void Sleep(DWORD milliseconds) override;
    // Looks at the event now and whenever an action has run, moving straight
    // to the next action's time or the time limit: on this clock only an
    // action can set the event (a reply from a simulated device, or code the
    // test schedules).
    bool WaitForSignal(HANDLE signal, DWORD timeoutMs) override;

    // Runs action when `elapsed` ms have passed since the start. Actions due
    // at the same time run in the order they were given.
    void At(DWORD elapsed, std::function<void()> action);
    // Runs action `delay` ms from now.
    void After(DWORD delay, std::function<void()> action) { At(Elapsed() + delay, std::move(action)); }
    DWORD Elapsed() const { return m_now - kStart; }

private:
    DWORD m_now = kStart;
    std::multimap<DWORD, std::function<void()>> m_actions;  // by elapsed time
};
