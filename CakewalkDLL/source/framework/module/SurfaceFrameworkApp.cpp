#include "module/SurfaceFrameworkApp.h"

#include "module/ClassIds.h"
#include "module/Module.h"
#include "module/ModuleState.h"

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
