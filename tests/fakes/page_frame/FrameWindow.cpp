#include "FrameWindow.h"

namespace fakeframe {

namespace {
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 520;
}  // namespace

FrameWindow::FrameWindow(bool shown)
{
    // A static control's class needs no registration and draws a plain
    // background, like a frame's page area.
    m_window = CreateWindowExW(0, L"STATIC", L"Page frame", WS_OVERLAPPED | WS_CAPTION | (shown ? WS_VISIBLE : 0), 0, 0,
                               kFrameWidth, kFrameHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

FrameWindow::~FrameWindow()
{
    if (m_window)
        DestroyWindow(m_window);
}

void FrameWindow::PumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace fakeframe
