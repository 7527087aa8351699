/*
 * Finds, reads and captures windows through Win32 calls. The finders pass a Search or a vector to
 * an enumeration callback through its LPARAM and read the result once the enumeration returns.
 * Captures copy pixels from a device context into a 32-bit bitmap and return them as a Picture,
 * which CountColour examines and WritePng saves. The PNG is built by hand: RGB rows go into stored
 * zlib blocks, and these into chunks with length and CRC.
 */
#include "WindowTestSupport.h"

#include <array>
#include <fstream>

namespace window_test {

namespace {

// What one enumeration looks for and what it found. MatchTopLevel uses the first three fields,
// MatchOwned only owner; found stays null if nothing matches.
struct Search {
    DWORD processId;
    const wchar_t* className;
    const wchar_t* title;
    HWND owner;
    HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    wchar_t className[64] = L"";
    GetClassNameW(window, className, 64);
    // The title comes last because Text sends a message and waits for the window's thread. Windows
    // of other processes or classes are ruled out before that.
    if (processId == search->processId && lstrcmpW(className, search->className) == 0
        && Text(window) == search->title) {
        search->found = window;
        // FALSE ends the enumeration, so found keeps the first match.
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK MatchOwned(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    // Hidden windows with the same owner are passed over.
    if (GetWindow(window, GW_OWNER) == search->owner && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectStatic(HWND window, LPARAM parameter)
{
    wchar_t className[64] = L"";
    GetClassNameW(window, className, 64);
    // Ignores case, as window class names do. The callback returns TRUE throughout, so the
    // enumeration goes on to the last child.
    if (lstrcmpiW(className, L"Static") == 0) {
        reinterpret_cast<std::vector<std::wstring>*>(parameter)->push_back(Text(window));
    }
    return TRUE;
}

// PNG pieces: CRC-32 of chunks, and zlib's stored (uncompressed) blocks.
std::uint32_t Crc32(const std::vector<std::uint8_t>& data, std::size_t from)
{
    // Built once, on the first call. Each entry is what eight shift steps make of one byte: 128
    // becomes 1 after seven shifts, and the eighth gives 0xEDB88320.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < data.size(); ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // Marks the place after the length field, because a PNG chunk's CRC covers its type and data
    // but not its length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(out, start));
}

std::vector<std::uint8_t> ZlibStored(const std::vector<std::uint8_t>& raw)
{
    // The largest size a stored block's 16-bit length field can hold. 70000 bytes become a block
    // of 65535 with flag 0 and one of 4465 with flag 1.
    constexpr std::size_t kBlock = 65535;
    std::vector<std::uint8_t> out = {0x78, 0x01};
    std::size_t offset = 0;
    // Runs at least once, so empty input still gets the final block the format requires.
    do {
        const std::size_t size = std::min<std::size_t>(kBlock, raw.size() - offset);
        const bool last = offset + size == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(size));
        out.push_back(static_cast<std::uint8_t>(size >> 8));
        // The length is followed by its complement, low byte first like the length itself.
        out.push_back(static_cast<std::uint8_t>(~size));
        out.push_back(static_cast<std::uint8_t>(~size >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                   raw.begin() + static_cast<std::ptrdiff_t>(offset + size));
        offset += size;
    } while (offset < raw.size());
    // Adler-32 over the uncompressed bytes, as zlib's trailer demands. A single byte 1 gives a = 2
    // and b = 2, stored as 00 02 00 02.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

}  // namespace

bool WaitFor(const std::function<bool()>& condition, DWORD boundMs)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        // Unsigned subtraction gives the right elapsed time even when the tick count wraps to 0
        // during the wait.
        if (GetTickCount() - start >= boundMs) {
            // One last look, in case the condition came true since the loop tested it.
            return condition();
        }
        Sleep(1);
    }
    return true;
}

HWND FindTopLevel(DWORD processId, const wchar_t* className, const wchar_t* title)
{
    Search search{processId, className, title, nullptr, nullptr};
    EnumWindows(&MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindOwned(HWND owner)
{
    Search search{0, nullptr, nullptr, owner, nullptr};
    EnumWindows(&MatchOwned, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool WaitUntilPainted(HWND window)
{
    const bool validated = WaitFor([window] { return !GetUpdateRect(window, nullptr, FALSE); });
    // The window's thread takes a sent message only once a paint that
    // validated the window has ended.
    SendMessageW(window, WM_NULL, 0, 0);
    return validated;
}

std::wstring Text(HWND window)
{
    // Holds up to 1023 characters and starts empty, so a window that doesn't answer yields an
    // empty string.
    wchar_t text[1024] = L"";
    // WM_GETTEXT rather than GetWindowText: it reads other processes' controls too.
    SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    return text;
}

bool IsShown(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

std::vector<std::wstring> StaticTexts(HWND window)
{
    std::vector<std::wstring> texts;
    EnumChildWindows(window, &CollectStatic, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

namespace {

Picture Capture(HDC source, int x, int y, int width, int height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    // An empty area gives a picture with no pixels, before any GDI object is created.
    if (width <= 0 || height <= 0) {
        return picture;
    }
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
    // GDI may batch drawing calls; the copy must be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // Rows of 32-bit pixels have no padding, so the bitmap is one run of width * height values.
    // They are copied out because the memory goes away with the bitmap.
    picture.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    for (std::uint32_t& pixel : picture.pixels) {
        // The top byte of such a pixel has no defined value; clearing it lets pixels be compared
        // with 0x00RRGGBB colours.
        pixel &= 0x00FFFFFFu;
    }
    // The bitmap has to be out of the device context before it can be deleted.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return picture;
}

}  // namespace

Picture CaptureWindow(HWND window, bool clientOnly)
{
    RECT rect{};
    if (clientOnly) {
        GetClientRect(window, &rect);
        // Treats the RECT as two points and turns client into screen coordinates, since the
        // capture reads from the screen's context.
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    } else {
        GetWindowRect(window, &rect);
    }
    HDC screen = GetDC(nullptr);
    Picture picture = Capture(screen, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    ReleaseDC(nullptr, screen);
    return picture;
}

Picture CaptureOwnClientArea(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    HDC context = GetDC(window);
    Picture picture = Capture(context, 0, 0, rect.right, rect.bottom);
    ReleaseDC(window, context);
    return picture;
}

int CountColour(const Picture& picture, const RECT& rect, std::uint32_t colour)
{
    int count = 0;
    // Clips to the picture, with right and bottom exclusive: on a picture 10 wide, a rect from -5
    // to 3 covers columns 0 to 2.
    for (int y = std::max<int>(0, rect.top); y < std::min<int>(picture.height, rect.bottom); ++y) {
        for (int x = std::max<int>(0, rect.left); x < std::min<int>(picture.width, rect.right); ++x) {
            count += picture.At(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

bool WritePng(const Picture& picture, const std::string& path)
{
    std::vector<std::uint8_t> raw;
    // A row takes one filter byte and three bytes per pixel, so a 2 by 2 picture needs 14 bytes.
    raw.reserve(static_cast<std::size_t>(picture.height) * (1 + 3 * picture.width));
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t pixel = picture.At(x, y);
            raw.push_back(static_cast<std::uint8_t>(pixel >> 16));
            raw.push_back(static_cast<std::uint8_t>(pixel >> 8));
            raw.push_back(static_cast<std::uint8_t>(pixel));
        }
    }
    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(picture.width));
    PutBigEndian(header, static_cast<std::uint32_t>(picture.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", ZlibStored(raw));
    PutChunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // False if the file couldn't be opened or the write reported an error.
    return static_cast<bool>(out);
}

}  // namespace window_test
