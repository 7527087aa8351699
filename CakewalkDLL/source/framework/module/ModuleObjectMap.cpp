// The classes the library serves, in registration order.
#include "ClassFactory.h"
#include "module/ClassIds.h"
#include "module/Module.h"
#include "module/ModuleResources.h"
#include "surface/ControlSurface.h"

const ModuleObjectEntry g_surfaceObjectMap[] = {
    {&CLSID_ControlSurface, IDR_CONTROLSURFACE, &com::GetClassObject<CControlSurface>},
    // The property page's class object comes with the page; its
    // registration is written already.
    {&CLSID_ControlSurfacePropPage, IDR_CONTROLSURFACEPROPPAGE, nullptr},
};
const size_t g_surfaceObjectCount = sizeof g_surfaceObjectMap / sizeof g_surfaceObjectMap[0];
