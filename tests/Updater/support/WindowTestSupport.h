#pragma once
// Helpers for tests that look at windows the way a user would: waiting for
// a window to appear, reading controls, and capturing what the screen shows.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace window_test {

// Generous bound on waits for another thread or process to act.
constexpr DWORD kBoundMs = 20000;

// Polls condition every millisecond until it holds or boundMs have passed.
bool WaitFor(const std::function<bool()>& condition, DWORD boundMs = kBoundMs);

// The first top-level window with this class and title that belongs to the
// process, or null.
HWND FindTopLevel(DWORD processId, const wchar_t* className, const wchar_t* title);
// The first top-level window owned by owner, or null.
HWND FindOwned(HWND owner);

// Waits until a window of another thread has no part left to paint and has
// finished painting.
bool WaitUntilPainted(HWND window);

std::wstring Text(HWND window);
// The window's own visibility (its style bit), independent of its parent's.
bool IsShown(HWND window);
// The texts of the window's static controls, in order.
std::vector<std::wstring> StaticTexts(HWND window);

// Pixels as the screen shows them, top row first, 0x00RRGGBB.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The screen's pixels under the window (its whole frame, or only its client
// area). Wine copies what a window draws to the screen a moment later.
Picture CaptureWindow(HWND window, bool clientOnly = false);
// The pixels of a window of this process as it has drawn them.
Picture CaptureOwnClientArea(HWND window);
constexpr std::uint32_t kWhite = 0x00FFFFFFu;
constexpr std::uint32_t kBlack = 0;

// Counts the pixels of the colour inside rect.
int CountColour(const Picture& picture, const RECT& rect, std::uint32_t colour);
inline int CountWhite(const Picture& picture, const RECT& rect) { return CountColour(picture, rect, kWhite); }
// Writes the picture as a PNG file.
bool WritePng(const Picture& picture, const std::string& path);

}  // namespace window_test
