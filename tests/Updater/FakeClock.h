#pragma once

#include "XMIDIClock.h"

#include <functional>

// A clock that moves only when the code under test sleeps on it, starting
// just below the 32-bit wrap so that every wait crosses it. One action can
// be scheduled to run when the clock reaches a time.
class FakeClock : public XMIDIClock {
public:
    static constexpr DWORD kStart = 0xFFFFFF00u;

    DWORD Milliseconds() override { return m_now; }
    void Sleep(DWORD milliseconds) override;

    void At(DWORD elapsed, std::function<void()> action);
    DWORD Elapsed() const { return m_now - kStart; }

private:
    DWORD m_now = kStart;
    DWORD m_actionAt = 0;
    std::function<void()> m_action;
};
