/*
 * Walks the listeners, calling each match with the lock released, then flushes queued states so
 * that changes made by listeners land in the same dispatch.
 */
#include "host/HostNotifyDispatcher.h"

#include "host/HostNotifyListener.h"
#include "state/StateMgr.h"
#include "surface/ControlSurface.h"

void CHostNotifyDispatcher::AddListener(CHostNotifyListener* listener)
{
    CCritSecLock lock(m_lock);
    m_listeners.insert(listener);
}

void CHostNotifyDispatcher::RemoveListener(CHostNotifyListener* listener)
{
    CCritSecLock lock(m_lock);
    m_listeners.erase(listener);
}

void CHostNotifyDispatcher::Dispatch(DWORD fdwRefresh, DWORD dwCookie)
{
    // Stepping by address keeps the walk valid when a listener's refresh
    // creates or destroys listeners.
    CHostNotifyListener* listener = nullptr;
    for (;;) {
        {
            CCritSecLock lock(m_lock);
            // The old address is only compared, so it may already be erased; a listener added
            // below it waits for the next dispatch.
            auto next = listener ? m_listeners.upper_bound(listener) : m_listeners.begin();
            if (next == m_listeners.end())
                break;
            listener = *next;
        }
        // The cookie lets a requested answer through even when no mask bit matches.
        if ((listener->GetFlags() & fdwRefresh) != 0 || dwCookie == listener->GetCookie())
            listener->OnHostRefresh(fdwRefresh, dwCookie);
    }
    if (CStateMgr* states = m_pSurface ? m_pSurface->GetStateMgr() : nullptr)
        states->FlushStates();
}
