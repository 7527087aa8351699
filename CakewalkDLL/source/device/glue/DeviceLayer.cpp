// The device layer's functions for the framework (surface/DeviceLayer.h) and
// for the settings page (UserButtonSettings.h). No device surface is built
// yet, so the factory answers null, the hooks and setters have nothing to
// reach and the getters answer 0.
#include "surface/DeviceLayer.h"

#include "glue/OpenPropertyPage.h"
#include "glue/UserButtonSettings.h"

CSurfaceImp* CreateSurfaceImp(CControlSurface*) { return nullptr; }

HRESULT OnRefreshSurface(DWORD) { return S_FALSE; }

HRESULT SetTransportLedState(DWORD) { return S_FALSE; }

BYTE IsAutomationEnabled() { return 0; }

void RefreshSettings() { RefreshOpenPropertyPage(); }

void MarkMappingsSet() {}
void SetUserCommand(DWORD) {}
void SetProjCommand(DWORD) {}
void SetShiftMixCommand(DWORD) {}
void SetShiftProjCommand(DWORD) {}
void SetShiftTrnsCommand(DWORD) {}
void SetLinkWai(BYTE) {}

DWORD AreMappingsSet() { return 0; }
DWORD GetUserCommand() { return 0; }
DWORD GetProjCommand() { return 0; }
DWORD GetShiftMixCommand() { return 0; }
DWORD GetShiftProjCommand() { return 0; }
DWORD GetShiftTrnsCommand() { return 0; }
bool IsLinkWai() { return false; }
