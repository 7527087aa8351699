#pragma once
// The library's own class and type-library identifiers (ClassIds.cpp). The
// registration scripts and the type library in res/ carry the same values.
#include <windows.h>

extern const CLSID CLSID_ControlSurface;
extern const CLSID CLSID_ControlSurfacePropPage;
extern const GUID LIBID_SURFACEFRAMEWORKLib;
