#pragma once
// The device layer's free functions through which the settings page stores
// and reads the five user-button commands and the link option. Each reaches
// the current device surface (GetDeviceSurface); while there is none the
// setters do nothing, the getters answer 0 and IsLinkWai answers false.
#include <windows.h>

class CControlSurfacePropPage;

// The page open in this process, or null; one for every surface. Set by the
// page while its window exists.
void SetOpenPropertyPage(CControlSurfacePropPage* page);

void MarkMappingsSet();
void SetUserCommand(DWORD commandId);
void SetProjCommand(DWORD commandId);
void SetShiftMixCommand(DWORD commandId);
void SetShiftProjCommand(DWORD commandId);
void SetShiftTrnsCommand(DWORD commandId);
void SetLinkWai(BYTE link);

DWORD AreMappingsSet();
DWORD GetUserCommand();
DWORD GetProjCommand();
DWORD GetShiftMixCommand();
DWORD GetShiftProjCommand();
DWORD GetShiftTrnsCommand();
bool IsLinkWai();
