#pragma once
// A GDI font in place of MFC's font object: created once from a
// description, deleted with the object.
#include <windows.h>

namespace ui {

class Font {
public:
    Font() = default;
    ~Font() { Reset(); }

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Creates the font unless it already exists; returns whether it exists.
    bool CreateIndirect(const LOGFONTW& description)
    {
        if (m_font == nullptr) {
            m_font = CreateFontIndirectW(&description);
        }
        return m_font != nullptr;
    }

    HFONT Get() const { return m_font; }

    void Reset()
    {
        if (m_font != nullptr) {
            DeleteObject(m_font);
            m_font = nullptr;
        }
    }

private:
    HFONT m_font = nullptr;
};

}  // namespace ui
