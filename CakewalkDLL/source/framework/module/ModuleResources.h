#pragma once
// Resource numbers of the library, shared by the resource script and the code.
#define IDR_CONTROLSURFACE 103
#define IDR_CONTROLSURFACEPROPPAGE 104
#define IDR_TYPELIB 1
