/*
 * Ties a listener to its surface's transport: Attach claims the transport's single listener slot
 * if it is free, and the destructor gives the slot up if this listener still holds it.
 */
#include "transport/TransportListener.h"

#include "surface/ControlSurface.h"
#include "transport/Transport.h"

namespace {

CTransport* TransportOf(CControlSurface* surface) { return surface ? surface->GetTransport() : nullptr; }

}  // namespace

HRESULT CTransportListener::Attach()
{
    CTransport* transport = TransportOf(m_pSurface);
    if (!transport || !transport->AttachListener(this))
        return E_UNEXPECTED;
    return S_OK;
}

CTransportListener::~CTransportListener()
{
    if (CTransport* transport = TransportOf(m_pSurface))
        transport->DetachListener(this);
}
