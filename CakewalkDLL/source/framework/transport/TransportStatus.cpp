// The transport's status poll on the host's transport refreshes.
#include "HostTransportIds.h"
#include "surface/ControlSurface.h"
#include "surface/DeviceLayer.h"
#include "transport/Transport.h"
#include "transport/TransportListener.h"

namespace {

// A flag whose read fails counts as off.
bool IsFlagOn(IHostTransport* transport, DWORD flag)
{
    BOOL on = FALSE;
    return SUCCEEDED(transport->GetTransportFlag(flag, &on)) && on;
}

}  // namespace

HRESULT CTransport::RefreshFromHost(DWORD flags, DWORD)
{
    if ((flags & kTransportMask) == 0)
        return S_FALSE;
    IHostTransport* transport = nullptr;
    if (!m_pSurface || FAILED(m_pSurface->GetHostTransport(&transport)) || !transport)
        return E_UNEXPECTED;
    DWORD status = kStopped;
    if (IsFlagOn(transport, kTransportFlagRecord)) {
        status = kRecording;
    } else if (IsFlagOn(transport, kTransportFlagPlay)) {
        status = kPlaying;
    } else {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_active && !m_active->release)
            status = m_active->backward ? kWindingBack : kWindingForward;
    }
    if (m_status.exchange(status) != status) {
        if (CTransportListener* listener = m_listener)
            listener->OnTransportState(status);
    }
    transport->Release();
    // The device shows every poll, changed or not.
    SetTransportLedState(m_pSurface->GetSurfaceImp(), status);
    return S_OK;
}
