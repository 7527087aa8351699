// The four entry points of the in-process COM server. They are exported by
// name through glidedeck_cakewalk.def, so the names are undecorated on both
// architectures.
#include <windows.h>
#include <objbase.h>

#include "module/Module.h"
#include "module/ModuleState.h"

STDAPI DllCanUnloadNow()
{
    ModuleStateGuard moduleState;
    return SurfaceModule().CanUnloadNow();
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object)
{
    ModuleStateGuard moduleState;
    return SurfaceModule().GetClassObject(clsid, iid, object);
}

STDAPI DllRegisterServer()
{
    ModuleStateGuard moduleState;
    return SurfaceModule().RegisterServer();
}

STDAPI DllUnregisterServer()
{
    ModuleStateGuard moduleState;
    return SurfaceModule().UnregisterServer();
}
