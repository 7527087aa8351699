/*
 * Owns one GDI bitmap and caches its size, which Attach sets together with the handle and BitBlt
 * uses to copy it.
 */
#include "Image.h"

namespace ui {

void Image::Attach(HBITMAP bitmap)
{
    if (m_bitmap != nullptr) {
        DeleteObject(m_bitmap);
    }
    m_bitmap = bitmap;
    BITMAP description{};
    // If the size cannot be read, the bitmap is kept but counts as 0 by 0.
    if (bitmap != nullptr && GetObjectW(bitmap, sizeof description, &description) != 0) {
        m_width = description.bmWidth;
        m_height = description.bmHeight;
    } else {
        m_width = 0;
        m_height = 0;
    }
}

bool Image::BitBlt(HDC target, int x, int y, DWORD rasterOperation) const
{
    if (m_bitmap == nullptr) {
        return false;
    }
    HDC source = CreateCompatibleDC(target);
    if (source == nullptr) {
        return false;
    }
    HGDIOBJ previous = SelectObject(source, m_bitmap);
    const BOOL copied = ::BitBlt(target, x, y, m_width, m_height, source, 0, 0, rasterOperation);
    // A bitmap still selected into a device context cannot be deleted, so it is taken out first.
    SelectObject(source, previous);
    DeleteDC(source);
    return copied != FALSE;
}

}  // namespace ui
