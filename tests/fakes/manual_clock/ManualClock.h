#pragma once
// A clock source for tests: the tick count and the multimedia time stand still
// until the test moves them, and the multimedia timers it hands out fire only
// when the test runs ticks. It records the timer calls it receives. While it
// exists it is the process's clock source.
#include <windows.h>
#include <mmsystem.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "timer/Clock.h"

class CManualClock final : public IClockSource {
public:
    CManualClock();
    ~CManualClock();
    CManualClock(const CManualClock&) = delete;
    CManualClock& operator=(const CManualClock&) = delete;

    // ---- Time ------------------------------------------------------------
    void SetTickCount(DWORD ms);
    void SetMediaTime(DWORD ms);
    // Moves both clocks forward.
    void Advance(DWORD ms);

    // ---- Timers ----------------------------------------------------------
    // Runs count ticks of 10 ms: each moves both clocks forward by 10 ms and
    // then calls every timer that is due, in the order of their ids.
    void RunTicks(int count);
    int ActiveTimers() const;
    // What timeGetDevCaps reports (10 ms minimum period by default).
    void SetDevCaps(MMRESULT result, UINT periodMin);
    // While set, timeSetEvent fails (returns 0).
    void FailSetEvent(bool fail);
    // The timer calls received, in order, as "timeBeginPeriod(10)",
    // "timeSetEvent(10,10,0x101)" (delay, resolution, flags), "timeKillEvent"
    // and "timeEndPeriod(10)".
    std::vector<std::string> TimerCalls() const;
    void ClearTimerCalls();
    // The user value handed to the last timeSetEvent.
    DWORD_PTR LastUser() const;

    // ---- IClockSource ------------------------------------------------------
    DWORD TickCount() override;
    DWORD MediaTime() override;
    MMRESULT GetDevCaps(TIMECAPS* caps) override;
    MMRESULT BeginPeriod(UINT period) override;
    MMRESULT EndPeriod(UINT period) override;
    UINT SetEvent(UINT delay, UINT resolution, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags) override;
    MMRESULT KillEvent(UINT timerId) override;

private:
    struct Timer {
        UINT delay;
        LPTIMECALLBACK proc;
        DWORD_PTR user;
        bool periodic;
        UINT elapsed;  // ms since it was set or last fired
    };

    void Log(std::string call);

    mutable std::mutex m_lock;
    DWORD m_tickCount = 100000;
    DWORD m_mediaTime = 100000;
    MMRESULT m_devCapsResult = TIMERR_NOERROR;
    UINT m_periodMin = 10;
    bool m_failSetEvent = false;
    UINT m_nextId = 1;
    std::map<UINT, Timer> m_timers;
    std::vector<std::string> m_calls;
    DWORD_PTR m_lastUser = 0;
};
