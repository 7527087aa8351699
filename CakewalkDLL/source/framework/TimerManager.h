#pragma once
// Runs one 10 ms multimedia timer per surface while at least one client is
// scheduled, and calls the clients that are due on the timer thread.
#include <windows.h>

#include <set>

#include "CritSec.h"

class CControlSurface;
class CTimerClient;

class CTimerManager {
public:
    explicit CTimerManager(CControlSurface* owner);
    ~CTimerManager();
    CTimerManager(const CTimerManager&) = delete;
    CTimerManager& operator=(const CTimerManager&) = delete;

    void EnableTimer(BOOL enable);
    // Schedules or reschedules a client; 0 ms removes it.
    HRESULT ScheduleClient(CTimerClient* client, WORD milliseconds);
    void DispatchTick();

private:
    CControlSurface* m_pSurface;
    UINT m_timerId = 0;
    WORD m_resolution = 10;
    BOOL m_running = FALSE;
    std::set<CTimerClient*> m_clients;
    CCritSec m_lock;
};
