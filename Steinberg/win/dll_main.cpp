// The library's load and unload entry. Nothing depends on it; it only reports
// success so that the host may load the library.

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
