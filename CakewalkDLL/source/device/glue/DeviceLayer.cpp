// The device layer's five functions for the framework (surface/DeviceLayer.h):
// the factory of the Glidedeck's device surface, and the hooks. The refresh
// and the transport LEDs run on the device they are handed, which its surface
// keeps alive through the call: no lease, no lock, nothing allocated. The
// settings refresh runs on the device it is handed too, and refreshes the open
// property page from that device's settings when the page edits that device.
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
    // The surface that loaded or saved, whichever is current: inside the
    // scope the glue reaches it, so the default commands the page's refresh
    // stores are those its buttons take below.
    CGDSurface* surface = GlidedeckDevice(device);
    CSettingsRefreshScope refreshing(surface);
    // The open page shows the surface it edits, the current one; another
    // surface's load or save leaves it as it is. The page first: while no
    // mapping is stored yet it stores the default commands.
    if (surface == GetDeviceSurface())
        RefreshOpenPropertyPage();
    surface->UpdateUserButtons();
}
