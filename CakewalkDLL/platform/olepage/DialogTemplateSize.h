#pragma once
// The size that a dialog made from a template resource will have, in pixels,
// before any window of it exists: the template's size in dialog units turned
// into pixels with the base units of the template's font, as the system's
// dialog manager computes them.
#include <windows.h>

// False when the module has no such dialog or its template cannot be read.
bool GetDialogTemplateSize(HMODULE module, UINT templateId, SIZE* size);
