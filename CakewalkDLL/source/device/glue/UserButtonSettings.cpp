// The settings functions of the property page (UserButtonSettings.h), on the
// current device surface; without one the setters do nothing and the getters
// answer 0.
#include "UserButtonSettings.h"

#include "surface/CurrentDeviceSurface.h"
#include "surface/GDSurface.h"

namespace {

// Args comes from the wrapper's argument, not from the setter's signature, so a DWORD command or a
// BYTE link travels by value and any conversion happens at the member call.
template <class Setter, class... Args>
void Set(Setter setter, Args... args)
{
    // The test and the call share this one lease, which lasts until the function returns, so the
    // surface tested is the surface called.
    CDeviceSurfaceLease surface;
    if (surface)
        (surface.Get()->*setter)(args...);
}

// Result is deduced from the member's own return type. The pointer type fits only non-const
// members without parameters; a const getter would not compile here.
template <class Result>
Result Get(Result (CGDSurface::*getter)())
{
    CDeviceSurfaceLease surface;
    // Without a surface the value-initialised Result gives 0 for a DWORD and false for IsLinkWai's
    // bool.
    return surface ? (surface.Get()->*getter)() : Result();
}

}  // namespace

void MarkMappingsSet() { Set(&CGDSurface::MarkMappingsSet); }
void SetUserCommand(DWORD commandId) { Set(&CGDSurface::SetUserCommand, commandId); }
void SetProjCommand(DWORD commandId) { Set(&CGDSurface::SetProjCommand, commandId); }
void SetShiftMixCommand(DWORD commandId) { Set(&CGDSurface::SetShiftMixCommand, commandId); }
void SetShiftProjCommand(DWORD commandId) { Set(&CGDSurface::SetShiftProjCommand, commandId); }
void SetShiftTrnsCommand(DWORD commandId) { Set(&CGDSurface::SetShiftTrnsCommand, commandId); }
void SetLinkWai(BYTE link) { Set(&CGDSurface::SetLinkWai, link); }

DWORD AreMappingsSet() { return Get(&CGDSurface::AreMappingsSet); }
DWORD GetUserCommand() { return Get(&CGDSurface::GetUserCommand); }
DWORD GetProjCommand() { return Get(&CGDSurface::GetProjCommand); }
DWORD GetShiftMixCommand() { return Get(&CGDSurface::GetShiftMixCommand); }
DWORD GetShiftProjCommand() { return Get(&CGDSurface::GetShiftProjCommand); }
DWORD GetShiftTrnsCommand() { return Get(&CGDSurface::GetShiftTrnsCommand); }
bool IsLinkWai() { return Get(&CGDSurface::IsLinkWai); }
