#include "timer/TimerManager.h"

#include <algorithm>
#include <vector>

#include "timer/Clock.h"
#include "timer/TimerClient.h"

CTimerManager::CTimerManager(CControlSurface* owner) : m_pSurface(owner)
{
    TIMECAPS caps{};
    if (CClock::GetDevCaps(&caps) == TIMERR_NOERROR && caps.wPeriodMin > kTickMs)
        m_resolution = static_cast<WORD>(std::min<UINT>(caps.wPeriodMin, 0xFFFF));
}

CTimerManager::~CTimerManager() { EnableTimer(FALSE); }

void CTimerManager::EnableTimer(BOOL enable)
{
    if (enable) {
        CCritSecLock lock(m_lock);
        StartLocked();
        return;
    }
    // A client called by the tick being waited for may start the timer
    // again; stop until it stays stopped.
    for (;;) {
        UINT timerId;
        {
            CCritSecLock lock(m_lock);
            if (!m_running)
                return;
            timerId = StopLocked();
        }
        Kill(timerId);
    }
}

HRESULT CTimerManager::ScheduleClient(CTimerClient* client, WORD milliseconds)
{
    if (!client)
        return E_POINTER;
    if (milliseconds != 0) {
        CCritSecLock lock(m_lock);
        if (m_clients.insert(client).second)
            StartLocked();
        client->m_period = static_cast<WORD>(std::max(milliseconds / kTickMs, 1));
        client->m_count = 0;
        return S_OK;
    }
    UINT toKill = 0;
    bool removed = false;
    {
        CCritSecLock lock(m_lock);
        removed = m_clients.erase(client) != 0;
        if (removed && m_clients.empty())
            toKill = StopLocked();
    }
    Kill(toKill);
    // Out of the set, the client is noted by no further tick; a tick that
    // noted it before (also one that fired it as a one-shot) may still call it.
    WaitForCalls(client);
    return removed ? S_OK : S_FALSE;
}

void CTimerManager::DispatchTick() { Tick(true, 0); }

BOOL CTimerManager::IsRunning() const
{
    CCritSecLock lock(m_lock);
    return m_running;
}

BOOL CTimerManager::IsScheduled(CTimerClient* client) const
{
    CCritSecLock lock(m_lock);
    return m_clients.count(client) != 0;
}

void CALLBACK CTimerManager::TimeProc(UINT timerId, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    reinterpret_cast<CTimerManager*>(user)->Tick(false, timerId);
}

void CTimerManager::Tick(bool anyTimer, UINT timerId)
{
    const DWORD threadId = GetCurrentThreadId();
    std::vector<CTimerClient*> firing;
    UINT toKill = 0;
    {
        CCritSecLock lock(m_lock);
        if (!anyTimer && (!m_running || timerId != m_timerId))
            return;
        for (auto it = m_clients.begin(); it != m_clients.end();) {
            CTimerClient* client = *it;
            if (++client->m_count >= client->m_period) {
                client->m_count = 0;
                firing.push_back(client);
                if (client->m_oneShot) {
                    it = m_clients.erase(it);
                    continue;
                }
            }
            ++it;
        }
        if (m_clients.empty())
            toKill = StopLocked();
        if (!firing.empty()) {
            std::lock_guard<std::mutex> calls(m_callsLock);
            for (CTimerClient* client : firing)
                m_calls.push_back(Call{client, threadId});
        }
    }
    // Called from the timer's own callback, the kill does not wait for it.
    Kill(toKill);
    // The clients run without the lock, so they may schedule or remove
    // clients, themselves included.
    for (CTimerClient* client : firing) {
        client->OnTimer();
        CallDone(client, threadId);
    }
}

void CTimerManager::CallDone(CTimerClient* client, DWORD threadId)
{
    {
        std::lock_guard<std::mutex> calls(m_callsLock);
        auto found = std::find_if(m_calls.begin(), m_calls.end(),
                                  [&](const Call& call) { return call.client == client && call.threadId == threadId; });
        if (found != m_calls.end())
            m_calls.erase(found);
    }
    m_callDone.notify_all();
}

void CTimerManager::WaitForCalls(CTimerClient* client)
{
    // Calls on this thread belong to a tick that is running further up this
    // very call: waiting for them would never end.
    const DWORD self = GetCurrentThreadId();
    std::unique_lock<std::mutex> calls(m_callsLock);
    m_callDone.wait(calls, [&] {
        return std::none_of(m_calls.begin(), m_calls.end(),
                            [&](const Call& call) { return call.client == client && call.threadId != self; });
    });
}

void CTimerManager::StartLocked()
{
    if (m_running)
        return;
    CClock::BeginPeriod(m_resolution);
    UINT timerId = CClock::SetEvent(kTickMs, m_resolution, &CTimerManager::TimeProc, reinterpret_cast<DWORD_PTR>(this),
                                    TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
    if (timerId == 0) {
        CClock::EndPeriod(m_resolution);
        return;
    }
    m_timerId = timerId;
    m_running = TRUE;
}

UINT CTimerManager::StopLocked()
{
    if (!m_running)
        return 0;
    UINT timerId = m_timerId;
    m_running = FALSE;
    m_timerId = 0;
    return timerId;
}

void CTimerManager::Kill(UINT timerId)
{
    if (timerId == 0)
        return;
    CClock::KillEvent(timerId);
    CClock::EndPeriod(m_resolution);
}
