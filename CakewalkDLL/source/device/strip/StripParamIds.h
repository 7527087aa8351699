#pragma once
// The host mixer parameter ids that the device strip binds beyond those the
// framework names (HostMixerIds.h). Their meaning is the host's; the names
// say what the strip uses them for.
#include <windows.h>

constexpr DWORD kParamMute = 2;
constexpr DWORD kParamSolo = 3;
// The encoder's parameter on encoder pages 1 to 10 (number: the page less
// one), by the parameter choice state: 0 chooses kParamPageChoice0, 1
// kParamPageChoice1.
constexpr DWORD kParamPageChoice0 = 22;
constexpr DWORD kParamPageChoice1 = 21;
// The meter of a strip for one surface (number: the surface id): 1.0 shows
// it, 0.0 hides it.
constexpr DWORD kParamMeter = 24;
