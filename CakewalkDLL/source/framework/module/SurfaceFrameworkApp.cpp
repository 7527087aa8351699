#include "SurfaceFrameworkApp.h"

#include "ClassIds.h"
#include "Module.h"
#include "ModuleState.h"

CSurfaceFrameworkApp theApp;

BOOL CSurfaceFrameworkApp::InitInstance(HINSTANCE instance)
{
    ModuleStateGuard moduleState;
    SurfaceModule().Init(g_surfaceObjectMap, g_surfaceObjectCount, instance, &LIBID_SURFACEFRAMEWORKLib);
    return TRUE;
}

int CSurfaceFrameworkApp::ExitInstance(bool processExiting)
{
    ModuleStateGuard moduleState;
    SurfaceModule().Term(processExiting);
    return 0;
}
