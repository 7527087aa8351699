/*
 * Passes the library's load and unload on to the COM module, supplying the object map and type
 * library identifier at load.
 */
#include "module/SurfaceFrameworkApp.h"

#include "module/ClassIds.h"
#include "module/Module.h"

CSurfaceFrameworkApp theApp;

BOOL CSurfaceFrameworkApp::InitInstance(HINSTANCE instance)
{
    SurfaceModule().Init(g_surfaceObjectMap, g_surfaceObjectCount, instance, &LIBID_SURFACEFRAMEWORKLib);
    return TRUE;
}

int CSurfaceFrameworkApp::ExitInstance(bool processExiting)
{
    SurfaceModule().Term(processExiting);
    return 0;
}
