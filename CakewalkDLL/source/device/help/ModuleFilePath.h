#pragma once
// Paths beside a module's own file, for files installed next to the library.
#include <windows.h>

// Without a name: the folder of module's file, without a trailing backslash
// except for a drive's root ("C:\"). With a name: that folder, a backslash and
// name. Answers FALSE when the module's file name cannot be had whole in
// size bytes, or when the composed path might not fit; with a name that does
// not fit the buffer keeps the module's file name.
BOOL GetModuleFilePath(HMODULE module, char* buffer, DWORD size, const char* name);
