#pragma once
// Fans each host refresh out to the surface's refresh listeners, then applies
// the state changes queued meanwhile.
#include <windows.h>

#include <set>

#include "common/CritSec.h"

class CControlSurface;
class CHostNotifyListener;

class CHostNotifyDispatcher {
public:
    explicit CHostNotifyDispatcher(CControlSurface* owner) : m_pSurface(owner) {}
    // Forgets the listeners; they belong to their owners.
    ~CHostNotifyDispatcher() = default;
    CHostNotifyDispatcher(const CHostNotifyDispatcher&) = delete;
    CHostNotifyDispatcher& operator=(const CHostNotifyDispatcher&) = delete;

    void AddListener(CHostNotifyListener* listener);
    void RemoveListener(CHostNotifyListener* listener);
    // Notifies, in address order, every listener whose mask shares a bit with
    // fdwRefresh or whose cookie is dwCookie; then flushes the state manager.
    void Dispatch(DWORD fdwRefresh, DWORD dwCookie);

private:
    CControlSurface* m_pSurface;
    CCritSec m_lock;  // guards the set; not held while a listener runs
    std::set<CHostNotifyListener*> m_listeners;
};
