#pragma once
#include <windows.h>

class CControlSurface;

// Fans each host refresh out to the surface's refresh listeners.
class CHostNotifyDispatcher {
public:
    explicit CHostNotifyDispatcher(CControlSurface* owner) : m_pSurface(owner) {}
    void Dispatch(DWORD fdwRefresh, DWORD dwCookie);

private:
    CControlSurface* m_pSurface;
};
