#pragma once

#include <windows.h>

// A view of a firmware image: the flat image of the surface's flash from
// word address 0. It does not own the bytes.
struct FirmwareImage {
    const BYTE* data = nullptr;
    int size = 0;

    // Binds an empty view (no data) to the image built into the program; a
    // view that already holds an image keeps it. Returns true.
    bool UseBuiltIn();
};
