// The device layer's five functions for the framework (surface/DeviceLayer.h):
// the factory of the Glidedeck's device surface, and the hooks. The refresh
// and the transport LEDs run on the device they are handed, which its surface
// keeps alive through the call: no lease, no lock, nothing allocated. The
// settings refresh runs on the device it is handed too, and refreshes the open
// property page from that device's settings.
#include "surface/DeviceLayer.h"

#include <new>

#include "glue/OpenPropertyPage.h"
#include "surface/CurrentDeviceSurface.h"
#include "surface/GDSurface.h"

CSurfaceImp* CreateSurfaceImp(CControlSurface* owner) { return new (std::nothrow) CGDSurface(owner); }

namespace {

// Every device the framework holds was made by CreateSurfaceImp above.
CGDSurface* GlidedeckDevice(CSurfaceImp* device) { return static_cast<CGDSurface*>(device); }

}  // namespace

HRESULT OnRefreshSurface(CSurfaceImp* device, DWORD /*refreshFlags*/)
{
    return device ? GlidedeckDevice(device)->OnRefreshSurface() : S_FALSE;
}

HRESULT SetTransportLedState(CSurfaceImp* device, DWORD status)
{
    return device ? GlidedeckDevice(device)->SetTransportLedState(status) : S_FALSE;
}

BYTE IsAutomationEnabled() { return CGDSurface::IsAutomationEnabled(); }

void RefreshSettings(CSurfaceImp* device)
{
    if (!device)
        return;
    // The surface that loaded or saved, whichever is current: the page's
    // refresh reads its settings through the glue inside the scope.
    CGDSurface* surface = GlidedeckDevice(device);
    CSettingsRefreshScope refreshing(surface);
    // The open page first: while no mapping is stored yet it stores the
    // default commands, which the buttons then take.
    RefreshOpenPropertyPage();
    surface->UpdateUserButtons();
}
