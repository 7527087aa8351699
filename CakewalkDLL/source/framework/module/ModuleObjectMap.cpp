// The classes the library serves, in registration order. The map names the
// device layer's settings page, so only the library itself compiles it.
#include "ClassFactory.h"
#include "module/ClassIds.h"
#include "module/ControlSurfacePropPageWrapper.h"
#include "module/Module.h"
#include "module/ModuleResources.h"
#include "surface/ControlSurface.h"

const ModuleObjectEntry g_surfaceObjectMap[] = {
    {&CLSID_ControlSurface, IDR_CONTROLSURFACE, &com::GetClassObject<CControlSurface>},
    {&CLSID_ControlSurfacePropPage, IDR_CONTROLSURFACEPROPPAGE, &com::GetClassObject<CControlSurfacePropPageWrapper>},
};
const size_t g_surfaceObjectCount = sizeof g_surfaceObjectMap / sizeof g_surfaceObjectMap[0];
