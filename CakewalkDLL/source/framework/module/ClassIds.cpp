// The library's own class and type-library identifiers. Hosts store them in
// their projects: they never change. res/SurfaceFramework.idl and the
// registration scripts in res/ carry the same values.
#include "module/ClassIds.h"

// {6BFB97D9-F82B-45F0-95DF-8E853AE1B90C}
extern const CLSID CLSID_ControlSurface = {
    0x6BFB97D9, 0xF82B, 0x45F0, {0x95, 0xDF, 0x8E, 0x85, 0x3A, 0xE1, 0xB9, 0x0C}};
// {BD30C62F-F0BA-4805-BF4E-A5FBA5AF454D}
extern const CLSID CLSID_ControlSurfacePropPage = {
    0xBD30C62F, 0xF0BA, 0x4805, {0xBF, 0x4E, 0xA5, 0xFB, 0xA5, 0xAF, 0x45, 0x4D}};
// {56330EF1-EF96-44BB-BFF4-DA951D297B0D}
extern const GUID LIBID_SURFACEFRAMEWORKLib = {
    0x56330EF1, 0xEF96, 0x44BB, {0xBF, 0xF4, 0xDA, 0x95, 0x1D, 0x29, 0x7B, 0x0D}};
