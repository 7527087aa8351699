#include "timer/TimerManager.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "timer/Clock.h"
#include "timer/TimerClient.h"

namespace {

// Room for a surface's clients (the state manager, the transport and the
// last-parameter throttle) and more.
const size_t kRoomForClients = 8;

// The scheduled clients are ordered by address: where the client is, or
// would go.
template <class Clients>
auto Position(Clients& clients, CTimerClient* client)
{
    return std::lower_bound(clients.begin(), clients.end(), client, std::less<CTimerClient*>());
}

template <class Clients, class Iterator>
bool Holds(Clients& clients, Iterator at, CTimerClient* client)
{
    return at != clients.end() && *at == client;
}

}  // namespace

CTimerManager::CTimerManager(CControlSurface* owner) : m_pSurface(owner)
{
    m_clients.reserve(kRoomForClients);
    m_calls.reserve(kRoomForClients);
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
        auto at = Position(m_clients, client);
        if (!Holds(m_clients, at, client)) {
            m_clients.insert(at, client);
            StartLocked();
        }
        client->m_period = static_cast<WORD>(std::max(milliseconds / kTickMs, 1));
        client->m_count = 0;
        return S_OK;
    }
    UINT toKill = 0;
    bool removed = false;
    {
        CCritSecLock lock(m_lock);
        auto at = Position(m_clients, client);
        removed = Holds(m_clients, at, client);
        if (removed)
            m_clients.erase(at);
        if (removed && m_clients.empty())
            toKill = StopLocked();
    }
    Kill(toKill);
    // Out of the list, the client is noted by no further tick; a tick that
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
    return Holds(m_clients, Position(m_clients, client), client);
}

void CALLBACK CTimerManager::TimeProc(UINT timerId, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    reinterpret_cast<CTimerManager*>(user)->Tick(false, timerId);
}

void CTimerManager::Tick(bool anyTimer, UINT timerId)
{
    const DWORD threadId = GetCurrentThreadId();
    UINT toKill = 0;
    {
        CCritSecLock lock(m_lock);
        if (!anyTimer && (!m_running || timerId != m_timerId))
            return;
        // The clients that fire are noted as this thread's calls; one-shot
        // ones leave the list, which closes up in place.
        std::lock_guard<std::mutex> calls(m_callsLock);
        auto kept = m_clients.begin();
        for (CTimerClient* client : m_clients) {
            bool stays = true;
            if (++client->m_count >= client->m_period) {
                client->m_count = 0;
                m_calls.push_back(Call{client, threadId, false});
                stays = !client->m_oneShot;
            }
            if (stays)
                *kept++ = client;
        }
        m_clients.erase(kept, m_clients.end());
        if (m_clients.empty())
            toKill = StopLocked();
    }
    // Called from the timer's own callback, the kill does not wait for it.
    Kill(toKill);
    // The clients run without the lock, so they may schedule or remove
    // clients, themselves included.
    while (CTimerClient* client = NextCall(threadId)) {
        client->OnTimer();
        CallDone(client, threadId);
    }
}

CTimerClient* CTimerManager::NextCall(DWORD threadId)
{
    std::lock_guard<std::mutex> calls(m_callsLock);
    for (Call& call : m_calls) {
        if (call.threadId == threadId && !call.started) {
            call.started = true;
            return call.client;
        }
    }
    return nullptr;
}

void CTimerManager::CallDone(CTimerClient* client, DWORD threadId)
{
    {
        std::lock_guard<std::mutex> calls(m_callsLock);
        auto found = std::find_if(m_calls.begin(), m_calls.end(), [&](const Call& call) {
            return call.client == client && call.threadId == threadId && call.started;
        });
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
