#pragma once
// The five functions the device layer supplies to the framework at link time:
// the factory of the device surface and the four hooks through which the
// framework reaches the current device surface. The product links them from
// source/device/glue; framework tests link tests/fakes/test_device instead.
// Each hook does nothing (or answers 0) while no device surface exists.
#include <windows.h>

class CControlSurface;
class CSurfaceImp;

// Called once by the CControlSurface constructor; null when the device
// surface cannot be made.
CSurfaceImp* CreateSurfaceImp(CControlSurface* owner);

// On every host refresh while connected, under the surface lock.
HRESULT OnRefreshSurface(DWORD refreshFlags);
// Shows the transport status (stopped, playing, recording) on the LEDs.
HRESULT SetTransportLedState(DWORD status);
// Non-zero while relative input modes drive continuous host values.
BYTE IsAutomationEnabled();
// After the host loaded or saved the settings: refresh an open property page,
// then the device's user buttons.
void RefreshSettings();
