// The library's load and unload entry: starts and stops the application
// object's COM module.
#include <windows.h>

#include "module/SurfaceFrameworkApp.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        // Thread notifications stay on: the static runtime needs them.
        return theApp.InitInstance(instance);
    case DLL_PROCESS_DETACH:
        // A non-null reserved means the process is ending, not FreeLibrary.
        theApp.ExitInstance(reserved != nullptr);
        return TRUE;
    default: return TRUE;
    }
}
