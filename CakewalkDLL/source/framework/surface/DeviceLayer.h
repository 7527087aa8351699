#pragma once
// The five functions the device layer supplies to the framework at link time:
// the factory of the device surface and the four hooks through which the
// framework reaches the device layer. The refresh, the transport LEDs and the
// settings refresh are handed the device of the surface that calls them, so
// that every surface of the process drives its own device; they do nothing
// (S_FALSE) without one.
// The product links them from source/device/glue; framework tests link
// tests/fakes/test_device instead.
#include <windows.h>

class CControlSurface;
class CSurfaceImp;

// Called once by the CControlSurface constructor; null when the device
// surface cannot be made.
CSurfaceImp* CreateSurfaceImp(CControlSurface* owner);

// On every host refresh while connected, under the surface lock.
HRESULT OnRefreshSurface(CSurfaceImp* device, DWORD refreshFlags);
// Shows the transport status (stopped, playing, recording) on the LEDs.
HRESULT SetTransportLedState(CSurfaceImp* device, DWORD status);
// Non-zero while relative input modes drive continuous host values; one flag
// for the whole process, so it needs no surface.
BYTE IsAutomationEnabled();
// After the host loaded or saved the settings of the surface whose device this
// is: refresh an open property page, then the user buttons, both from that
// device's settings. Nothing without a device.
void RefreshSettings(CSurfaceImp* device);
