#pragma once
// Loads the HTML Help control when help is first used and calls its entries
// by export ordinal, so the library needs no link to it.
#include <windows.h>

#include <type_traits>

// Export ordinals of the control's entries for 8-bit-character strings
// (HtmlHelpA) and for 16-bit-character strings (HtmlHelpW).
constexpr WORD kHtmlHelpAOrdinal = 14;
constexpr WORD kHtmlHelpWOrdinal = 15;

// The platform calls that find the control: the system's are LoadLibraryA and
// GetProcAddress by ordinal. Tests stand in their own to choose what loads.
class ILibraryLoader {
public:
    virtual HMODULE Load(const char* path) = 0;
    virtual FARPROC Resolve(HMODULE library, WORD ordinal) = 0;

protected:
    ~ILibraryLoader() = default;
};

ILibraryLoader& SystemLibraryLoader();

// One export of the control, found on first use: the control from its
// registered path or else as "hhctrl.ocx", then the export by its ordinal.
// What it finds lasts: the control is never unloaded, and a failure to load
// it or to resolve the export is not tried again. Each holds its own module
// handle, export and failure.
class CHtmlHelpExport {
public:
    CHtmlHelpExport(ILibraryLoader& libraries, WORD ordinal) : m_libraries(libraries), m_ordinal(ordinal) {}
    CHtmlHelpExport(const CHtmlHelpExport&) = delete;
    CHtmlHelpExport& operator=(const CHtmlHelpExport&) = delete;

    // The export, or null when it cannot be had.
    FARPROC Get();

private:
    ILibraryLoader& m_libraries;
    const WORD m_ordinal;
    HMODULE m_library = nullptr;
    FARPROC m_export = nullptr;
    bool m_failed = false;
};

// A loader of one entry, for the strings of Char: HtmlHelpA for char,
// HtmlHelpW for wchar_t. Used from the user-interface
// thread only; no lock.
template <class Char>
class CBasicHtmlHelpLoader {
public:
    explicit CBasicHtmlHelpLoader(ILibraryLoader& libraries) : m_export(libraries, kOrdinal) {}

    // The entry's answer, or 0 when HTML Help cannot be had.
    HWND Call(HWND window, const Char* file, UINT command, DWORD_PTR data)
    {
        const FARPROC found = m_export.Get();
        if (found == nullptr)
            return nullptr;
        // Through the generic function pointer type, which converts to any other.
        const auto entry = reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(found));
        return entry(window, file, command, data);
    }

private:
    static_assert(std::is_same<Char, char>::value || std::is_same<Char, wchar_t>::value, "the control's strings");
    using Entry = HWND(WINAPI*)(HWND window, const Char* file, UINT command, DWORD_PTR data);
    static constexpr WORD kOrdinal = std::is_same<Char, wchar_t>::value ? kHtmlHelpWOrdinal : kHtmlHelpAOrdinal;

    CHtmlHelpExport m_export;
};

using CHtmlHelpLoader = CBasicHtmlHelpLoader<char>;
using CHtmlHelpWideLoader = CBasicHtmlHelpLoader<wchar_t>;
