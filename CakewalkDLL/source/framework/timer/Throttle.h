#pragma once
// A one-shot timer client that runs OnThrottle a delay after it is triggered.
// A coalescing throttle fires one delay after the first trigger of a burst;
// a non-coalescing one, one delay after the last.
#include <windows.h>

#include <atomic>

#include "timer/TimerClient.h"

class CControlSurface;

class CThrottle : public CTimerClient {
public:
    CThrottle(CControlSurface* owner, DWORD delayMs, BOOL coalesce);

    // Delay 0 runs OnThrottle at once on the caller's thread.
    void Trigger();
    void OnTimer() override;
    virtual void OnThrottle() = 0;

    BOOL IsPending() const { return m_pending.load(); }

private:
    DWORD m_delay;
    BOOL m_coalesce;
    std::atomic<BOOL> m_pending{FALSE};
    CControlSurface* m_pOwner;
};
