#pragma once
// A bitmap in place of ATL's image object: takes ownership of a bitmap and
// copies it whole onto a device context.
#include <windows.h>

namespace ui {

class Image {
public:
    Image() = default;
    ~Image() { Reset(); }

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Takes ownership of bitmap (which may be null), deleting a bitmap held before.
    void Attach(HBITMAP bitmap);
    void Reset() { Attach(nullptr); }
    bool IsNull() const { return m_bitmap == nullptr; }

    // Copies the whole bitmap to (x, y) of target with the raster operation.
    bool BitBlt(HDC target, int x, int y, DWORD rasterOperation) const;

private:
    HBITMAP m_bitmap = nullptr;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace ui
