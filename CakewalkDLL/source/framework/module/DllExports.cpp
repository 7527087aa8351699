// The four entry points of the in-process COM server. They are exported by
// name through glidedeck_cakewalk.def, so the names are undecorated on both
// architectures.
#include <windows.h>
#include <objbase.h>

#include "module/Module.h"

STDAPI DllCanUnloadNow() { return SurfaceModule().CanUnloadNow(); }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object)
{
    return SurfaceModule().GetClassObject(clsid, iid, object);
}

STDAPI DllRegisterServer() { return SurfaceModule().RegisterServer(); }

STDAPI DllUnregisterServer() { return SurfaceModule().UnregisterServer(); }
