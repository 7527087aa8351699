#pragma once
// Free functions of the device layer through which the framework reaches the
// current device surface. Each does nothing (or answers 0) while no device
// surface exists.
#include <windows.h>

HRESULT OnRefreshSurface(DWORD refreshFlags);
HRESULT SetTransportLedState(DWORD status);
BYTE IsAutomationEnabled();
// After the host loaded or saved the settings: refresh an open property page,
// then the device's user buttons.
void RefreshSettings();
