#pragma once
// The library's class CLSID_ControlSurfacePropPage: the surface's settings
// page behind the wrapper that the host talks to.
#include "module/PropertyPageWrapper.h"
#include "proppage/ControlSurfacePropPage.h"

class CControlSurfacePropPageWrapper final : public CPropertyPageWrapper<CControlSurfacePropPage> {};
