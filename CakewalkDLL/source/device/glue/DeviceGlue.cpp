// The device layer's entry points for the framework. No device surface is
// built yet, so the factory answers null and the hooks have nothing to reach.
#include "surface/DeviceHooks.h"
#include "surface/SurfaceImp.h"

CSurfaceImp* CreateSurfaceImp(CControlSurface*) { return nullptr; }

HRESULT OnRefreshSurface(DWORD) { return S_FALSE; }

HRESULT SetTransportLedState(DWORD) { return S_FALSE; }

BYTE IsAutomationEnabled() { return 0; }

void RefreshSettings() {}
