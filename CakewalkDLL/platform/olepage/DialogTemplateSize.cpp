#include "DialogTemplateSize.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {

// The extended template starts with version 1 and this signature.
constexpr WORD kExtendedSignature = 0xFFFF;
// A menu or class field: 0 for none, this marker and an ordinal, or a string.
constexpr WORD kOrdinalMarker = 0xFFFF;
// A point size that stands for the system font rather than a font of its own.
constexpr WORD kSystemFontPoints = 0x7FFF;

struct TemplateFont {
    WORD points = 0;
    WORD weight = FW_DONTCARE;
    BYTE italic = FALSE;
    BYTE charset = DEFAULT_CHARSET;
    std::wstring face;
};

struct TemplateHeader {
    DWORD style = 0;
    short cx = 0;
    short cy = 0;
    bool hasFont = false;
    TemplateFont font;
};

// Reads a template's fields in order, never past its end.
class TemplateReader {
public:
    TemplateReader(const BYTE* data, DWORD size) : m_data(data), m_size(size) {}

    template <class T>
    bool Read(T* value)
    {
        if (m_size - m_offset < sizeof(T))
            return false;
        std::memcpy(value, m_data + m_offset, sizeof(T));
        m_offset += sizeof(T);
        return true;
    }

    bool Skip(DWORD bytes)
    {
        if (m_size - m_offset < bytes)
            return false;
        m_offset += bytes;
        return true;
    }

    bool ReadString(std::wstring* text)
    {
        for (WCHAR c = 0; Read(&c);) {
            if (c == 0)
                return true;
            text->push_back(c);
        }
        return false;
    }

    // A menu or class field.
    bool SkipNameOrOrdinal()
    {
        WORD first = 0;
        if (!Read(&first))
            return false;
        if (first == 0)
            return true;
        if (first == kOrdinalMarker)
            return Skip(sizeof(WORD));
        std::wstring rest;
        return ReadString(&rest);
    }

private:
    const BYTE* m_data;
    DWORD m_size;
    DWORD m_offset = 0;
};

bool ReadHeader(TemplateReader& reader, TemplateHeader* header)
{
    WORD version = 0;
    WORD signature = 0;
    if (!reader.Read(&version) || !reader.Read(&signature))
        return false;
    const bool extended = version == 1 && signature == kExtendedSignature;
    short x = 0, y = 0;
    WORD items = 0;
    if (extended) {
        DWORD helpId = 0, exStyle = 0;
        if (!reader.Read(&helpId) || !reader.Read(&exStyle) || !reader.Read(&header->style))
            return false;
    } else {
        // The two words read are the plain template's style.
        header->style = MAKELONG(version, signature);
        DWORD exStyle = 0;
        if (!reader.Read(&exStyle))
            return false;
    }
    if (!reader.Read(&items) || !reader.Read(&x) || !reader.Read(&y) || !reader.Read(&header->cx)
        || !reader.Read(&header->cy))
        return false;
    std::wstring title;
    if (!reader.SkipNameOrOrdinal() || !reader.SkipNameOrOrdinal() || !reader.ReadString(&title))
        return false;
    header->hasFont = (header->style & DS_SETFONT) != 0;
    if (!header->hasFont)
        return true;
    TemplateFont& font = header->font;
    if (!reader.Read(&font.points))
        return false;
    if (extended && (!reader.Read(&font.weight) || !reader.Read(&font.italic) || !reader.Read(&font.charset)))
        return false;
    return reader.ReadString(&font.face);
}

// The dialog base units of the system font.
SIZE SystemBaseUnits()
{
    const LONG units = GetDialogBaseUnits();
    return {LOWORD(units), HIWORD(units)};
}

// The base units of a dialog in this font: the average width of the
// alphabet's letters, rounded, and the font's height.
bool FontBaseUnits(const TemplateFont& font, SIZE* units)
{
    HDC screen = GetDC(nullptr);
    if (!screen)
        return false;
    LOGFONTW description{};
    description.lfHeight = -MulDiv(font.points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    description.lfWeight = font.weight;
    description.lfItalic = font.italic;
    description.lfCharSet = font.charset;
    description.lfQuality = PROOF_QUALITY;
    std::wcsncpy(description.lfFaceName, font.face.c_str(), LF_FACESIZE - 1);
    HFONT created = CreateFontIndirectW(&description);
    bool measured = false;
    if (created) {
        HGDIOBJ previous = SelectObject(screen, created);
        static const WCHAR kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        constexpr int kLetters = 52;
        TEXTMETRICW metrics{};
        SIZE extent{};
        if (GetTextMetricsW(screen, &metrics) && GetTextExtentPoint32W(screen, kAlphabet, kLetters, &extent)) {
            units->cx = (extent.cx / (kLetters / 2) + 1) / 2;
            units->cy = metrics.tmHeight;
            measured = units->cx > 0 && units->cy > 0;
        }
        SelectObject(screen, previous);
        DeleteObject(created);
    }
    ReleaseDC(nullptr, screen);
    return measured;
}

}  // namespace

bool GetDialogTemplateSize(HMODULE module, UINT templateId, SIZE* size)
{
    HRSRC resource = FindResource(module, MAKEINTRESOURCE(templateId), RT_DIALOG);
    if (!resource)
        return false;
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return false;
    TemplateReader reader(static_cast<const BYTE*>(data), SizeofResource(module, resource));
    TemplateHeader header;
    if (!ReadHeader(reader, &header))
        return false;

    SIZE units = SystemBaseUnits();
    if (header.hasFont && header.font.points != kSystemFontPoints && !FontBaseUnits(header.font, &units))
        units = SystemBaseUnits();
    // Dialog units are a quarter of the average character width and an
    // eighth of the character height.
    size->cx = MulDiv(header.cx, units.cx, 4);
    size->cy = MulDiv(header.cy, units.cy, 8);
    return true;
}
