// The device layer's five functions for the framework (surface/DeviceLayer.h).
// No device surface is built yet, so the factory answers null and the hooks
// have nothing to reach.
#include "surface/DeviceLayer.h"

CSurfaceImp* CreateSurfaceImp(CControlSurface*) { return nullptr; }

HRESULT OnRefreshSurface(DWORD) { return S_FALSE; }

HRESULT SetTransportLedState(DWORD) { return S_FALSE; }

BYTE IsAutomationEnabled() { return 0; }

void RefreshSettings() {}
