// The device layer's five functions for the framework (surface/DeviceLayer.h):
// the factory of the Glidedeck's device surface, and the hooks, which reach
// the current device surface for the length of one call (and, for the
// settings, the open property page).
#include "surface/DeviceLayer.h"

#include <new>

#include "glue/OpenPropertyPage.h"
#include "surface/CurrentDeviceSurface.h"
#include "surface/GDSurface.h"

CSurfaceImp* CreateSurfaceImp(CControlSurface* owner) { return new (std::nothrow) CGDSurface(owner); }

HRESULT OnRefreshSurface(DWORD /*refreshFlags*/)
{
    CDeviceSurfaceLease surface;
    return surface ? surface->OnRefreshSurface() : S_FALSE;
}

HRESULT SetTransportLedState(DWORD status)
{
    CDeviceSurfaceLease surface;
    return surface ? surface->SetTransportLedState(status) : S_FALSE;
}

BYTE IsAutomationEnabled() { return CGDSurface::IsAutomationEnabled(); }

void RefreshSettings()
{
    // The open page first: while no mapping is stored yet it stores the
    // default commands, which the buttons then take.
    RefreshOpenPropertyPage();
    CDeviceSurfaceLease surface;
    if (surface)
        surface->UpdateUserButtons();
}
