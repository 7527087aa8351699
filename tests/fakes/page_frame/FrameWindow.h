#pragma once
// The window a property-page frame puts its pages in: a plain top-level
// window, destroyed with the object. It stays hidden unless asked to show,
// so that tests that need no screen leave the screen to those that do.
#include <windows.h>

namespace fakeframe {

class FrameWindow {
public:
    explicit FrameWindow(bool shown = false);
    ~FrameWindow();
    FrameWindow(const FrameWindow&) = delete;
    FrameWindow& operator=(const FrameWindow&) = delete;

    HWND Handle() const { return m_window; }
    // Handles the messages waiting for this thread's windows.
    static void PumpMessages();

private:
    HWND m_window = nullptr;
};

}  // namespace fakeframe
