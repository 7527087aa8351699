#pragma once
// A client of the surface's timer manager: called on the multimedia-timer
// thread every period ticks while scheduled.
#include <windows.h>

class CTimerClient {
public:
    CTimerClient() = default;
    virtual ~CTimerClient() = default;
    CTimerClient(const CTimerClient&) = delete;
    CTimerClient& operator=(const CTimerClient&) = delete;

    virtual void OnTimer() {}

    void SetOneShot(BOOL oneShot) { m_oneShot = oneShot; }
    BOOL IsOneShot() const { return m_oneShot; }

private:
    friend class CTimerManager;
    WORD m_count = 0;   // ticks since the last firing or scheduling
    WORD m_period = 1;  // ticks between firings
    BOOL m_oneShot = FALSE;
};
