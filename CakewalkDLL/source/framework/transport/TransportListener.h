#pragma once
// An observer of the transport status that the transport of its surface
// polls from the host. A transport has at most one.
#include <windows.h>

class CControlSurface;

class CTransportListener {
public:
    explicit CTransportListener(CControlSurface* surface) : m_pSurface(surface) {}
    CTransportListener(const CTransportListener&) = delete;
    CTransportListener& operator=(const CTransportListener&) = delete;

    // Becomes the listener of its surface's transport: S_OK, or E_UNEXPECTED
    // when that transport has a listener already (or there is no transport).
    virtual HRESULT Attach();
    // A status the transport polled that differs from the one before.
    virtual void OnTransportState(DWORD status) = 0;

    CControlSurface* GetSurface() const { return m_pSurface; }

protected:
    // Leaves the transport when it is still its listener. Not virtual:
    // a listener is deleted through its own type.
    ~CTransportListener();

private:
    CControlSurface* m_pSurface;
};
