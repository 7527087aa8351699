// Holds Wine's desktop open while the test suite runs. Without a long-lived
// process on the desktop, each test that initialises COM waits for Wine to
// bring up a new desktop. The test script ends it with the wine server; it
// also ends by itself after two hours so it can never be left behind.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    HWND window =
        CreateWindowExA(0, "STATIC", "glidedeck desktop holder", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    const DWORD twoHours = 2u * 60u * 60u * 1000u;
    const DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < twoHours) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
    }
    if (window)
        DestroyWindow(window);
    return 0;
}
