/*
 * Keeps two hand-moved time values and a table of simulated multimedia timers, and installs itself
 * in CClock for as long as it exists. RunTicks does the firing: it ages each timer, gathers the
 * due ones under the lock, then calls them with the lock released. One mutex guards all the state
 * and isn't recursive, so a method that logs must call Log before it takes the lock itself. Code
 * that stores log text or timers runs under ClockWork, which keeps its allocations out of a test's
 * count.
 */
#include "ManualClock.h"

#include <cstdio>

#include "HeapCount.h"

namespace {
// The clock's own records are no part of the code it times: a count of that
// code's allocations leaves them out.
using ClockWork = heapcount::NotCounted;
}  // namespace

CManualClock::CManualClock() { CClock::Install(this); }

CManualClock::~CManualClock() { CClock::Install(nullptr); }

void CManualClock::SetTickCount(DWORD ms)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_tickCount = ms;
}

void CManualClock::SetMediaTime(DWORD ms)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_mediaTime = ms;
}

// Timers don't age here: after Advance(50) both clocks are 50 ms further on, but a timer still
// needs its full number of ticks in RunTicks.
void CManualClock::Advance(DWORD ms)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_tickCount += ms;
    m_mediaTime += ms;
}

void CManualClock::RunTicks(int count)
{
    for (int tick = 0; tick < count; ++tick) {
        std::vector<UINT> due;
        {
            const ClockWork work;
            std::lock_guard<std::mutex> lock(m_lock);
            m_tickCount += 10;
            m_mediaTime += 10;
            for (auto& [id, timer] : m_timers) {
                timer.elapsed += 10;
                // A delay that is no multiple of 10 is rounded up: with 15, the timer stands at 10
                // after the first tick and fires on the second, at 20.
                if (timer.elapsed >= timer.delay)
                    due.push_back(id);
            }
        }
        // The callbacks run without the lock: they may set and kill timers.
        for (UINT id : due) {
            Timer timer;
            {
                const ClockWork work;
                std::lock_guard<std::mutex> lock(m_lock);
                auto found = m_timers.find(id);
                // An earlier callback in this same tick may have killed this timer, so its id is
                // looked up again.
                if (found == m_timers.end())
                    continue;
                found->second.elapsed = 0;
                // The copy outlives the table entry, which is erased before the call if the timer
                // is one-shot; its callback then no longer finds it active.
                timer = found->second;
                if (!timer.periodic)
                    m_timers.erase(found);
            }
            timer.proc(id, 0, timer.user, 0, 0);
        }
    }
}

int CManualClock::ActiveTimers() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_timers.size());
}

void CManualClock::SetDevCaps(MMRESULT result, UINT periodMin)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_devCapsResult = result;
    m_periodMin = periodMin;
}

void CManualClock::FailSetEvent(bool fail)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_failSetEvent = fail;
}

std::vector<std::string> CManualClock::TimerCalls() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_calls;
}

void CManualClock::ClearTimerCalls()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.clear();
}

DWORD_PTR CManualClock::LastUser() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastUser;
}

DWORD CManualClock::TickCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_tickCount;
}

DWORD CManualClock::MediaTime()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_mediaTime;
}

MMRESULT CManualClock::GetDevCaps(TIMECAPS* caps)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A failing result or a null caps leaves the structure untouched.
    if (m_devCapsResult == TIMERR_NOERROR && caps) {
        caps->wPeriodMin = m_periodMin;
        caps->wPeriodMax = 1000000;
    }
    return m_devCapsResult;
}

MMRESULT CManualClock::BeginPeriod(UINT period)
{
    const ClockWork work;
    Log("timeBeginPeriod(" + std::to_string(period) + ")");
    return TIMERR_NOERROR;
}

MMRESULT CManualClock::EndPeriod(UINT period)
{
    const ClockWork work;
    Log("timeEndPeriod(" + std::to_string(period) + ")");
    return TIMERR_NOERROR;
}

UINT CManualClock::SetEvent(UINT delay, UINT resolution, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags)
{
    const ClockWork work;
    char text[64];
    std::snprintf(text, sizeof text, "timeSetEvent(%u,%u,0x%x)", delay, resolution, flags);
    // Logged before the failure check, so refused calls are on record too.
    Log(text);
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_failSetEvent || !proc)
        return 0;
    UINT id = m_nextId++;
    m_timers[id] = Timer{delay, proc, user, (flags & TIME_PERIODIC) != 0, 0};
    m_lastUser = user;
    return id;
}

MMRESULT CManualClock::KillEvent(UINT timerId)
{
    const ClockWork work;
    Log("timeKillEvent");
    std::lock_guard<std::mutex> lock(m_lock);
    return m_timers.erase(timerId) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}

void CManualClock::Log(std::string call)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.push_back(std::move(call));
}
