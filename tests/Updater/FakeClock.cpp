/*
 * Moves simulated time forward inside Sleep, running the scheduled actions that fall due on the
 * way, and builds the timed wait on top of Sleep by hopping from one action to the next.
 */
#include "FakeClock.h"

#include <algorithm>
#include <thread>

void FakeClock::Sleep(DWORD milliseconds)
{
    const DWORD until = Elapsed() + milliseconds;
    // An action may schedule others, so look for the next one each time.
    while (!m_actions.empty() && m_actions.begin()->first <= until) {
        auto next = m_actions.begin();
        if (next->first > Elapsed()) {
            m_now = kStart + next->first;
        }
        // Taken out of the map before it runs, because an action may itself sleep, and would then
        // find and run itself again.
        auto action = std::move(next->second);
        m_actions.erase(next);
        action();
    }
    m_now = kStart + until;
    // Lets other threads run, as a real sleep would.
    std::this_thread::yield();
}

bool FakeClock::WaitForSignal(HANDLE signal, DWORD timeoutMs)
{
    const DWORD deadline = Elapsed() + timeoutMs;
    for (;;) {
        if (WaitForSingleObject(signal, 0) == WAIT_OBJECT_0) {
            return true;
        }
        if (Elapsed() >= deadline) {
            return false;
        }
        const bool actionFirst = !m_actions.empty() && m_actions.begin()->first < deadline;
        // An action may be overdue, and the max turns its wait into 0; the unsigned subtraction
        // would otherwise wrap to a huge wait.
        Sleep((actionFirst ? std::max(m_actions.begin()->first, Elapsed()) : deadline) - Elapsed());
    }
}

void FakeClock::At(DWORD elapsed, std::function<void()> action) { m_actions.emplace(elapsed, std::move(action)); }
