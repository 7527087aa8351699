#pragma once
// The library's application object: one per process, constructed when the
// library loads. It starts the COM module when the library is attached to
// the process and terminates it when the library is detached.
#include <windows.h>

class CSurfaceFrameworkApp {
public:
    CSurfaceFrameworkApp() = default;
    CSurfaceFrameworkApp(const CSurfaceFrameworkApp&) = delete;
    CSurfaceFrameworkApp& operator=(const CSurfaceFrameworkApp&) = delete;

    // Readies the COM module with the object map, the library's instance
    // handle and its type library's identifier.
    BOOL InitInstance(HINSTANCE instance);
    // Terminates the COM module; processExiting when the whole process ends
    // rather than the library being freed.
    int ExitInstance(bool processExiting);
};

// The one application object of the library.
extern CSurfaceFrameworkApp theApp;
