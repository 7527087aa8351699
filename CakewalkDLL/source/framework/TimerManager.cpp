#include "TimerManager.h"

// Minimal until the timer service is complete: no real timer runs yet.
CTimerManager::CTimerManager(CControlSurface* owner) : m_pSurface(owner) {}

CTimerManager::~CTimerManager()
{
    EnableTimer(FALSE);
}

void CTimerManager::EnableTimer(BOOL enable)
{
    CCritSecLock lock(m_lock);
    m_running = enable;
}

HRESULT CTimerManager::ScheduleClient(CTimerClient* client, WORD milliseconds)
{
    if (!client)
        return E_POINTER;
    CCritSecLock lock(m_lock);
    if (milliseconds == 0)
        return m_clients.erase(client) ? S_OK : S_FALSE;
    m_clients.insert(client);
    return S_OK;
}

void CTimerManager::DispatchTick() {}
