#pragma once

#include <windows.h>

// The firmware image built into the updater. It is a stand-in that the build
// generates, not the surface's firmware (see BuiltInFirmware.cpp).
extern const BYTE* const kBuiltInFirmware;
extern const int kBuiltInFirmwareSize;
