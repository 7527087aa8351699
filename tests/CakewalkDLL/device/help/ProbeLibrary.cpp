// A library with no code of its own: the module-path tests load copies of it
// from folders they choose.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
