#include "FakeClock.h"

#include <thread>

void FakeClock::Sleep(DWORD milliseconds)
{
    m_now += milliseconds;
    if (m_action && Elapsed() >= m_actionAt) {
        auto action = std::move(m_action);
        m_action = nullptr;
        action();
    }
    // Lets other threads run, as a real sleep would.
    std::this_thread::yield();
}

void FakeClock::At(DWORD elapsed, std::function<void()> action)
{
    m_actionAt = elapsed;
    m_action = std::move(action);
}
