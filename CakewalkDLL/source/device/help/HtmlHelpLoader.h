#pragma once
// Loads the HTML Help control when help is first used and calls its entry by
// export ordinal, so the library needs no link to it.
#include <windows.h>

// The control's entry for 8-bit-character strings (HtmlHelpA).
using HtmlHelpEntry = HWND(WINAPI*)(HWND window, LPCSTR file, UINT command, DWORD_PTR data);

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

// The first call finds the control, from its registered path or else as
// "hhctrl.ocx", and resolves its entry. What it finds lasts: the control is
// never unloaded, and a failure to load it or to resolve its entry is not
// tried again. Used from the user-interface thread only; no lock.
class CHtmlHelpLoader {
public:
    explicit CHtmlHelpLoader(ILibraryLoader& libraries) : m_libraries(libraries) {}
    CHtmlHelpLoader(const CHtmlHelpLoader&) = delete;
    CHtmlHelpLoader& operator=(const CHtmlHelpLoader&) = delete;

    // The entry's answer, or 0 when HTML Help cannot be had.
    HWND Call(HWND window, const char* file, UINT command, DWORD_PTR data);

private:
    bool ResolveEntry();

    ILibraryLoader& m_libraries;
    HMODULE m_library = nullptr;
    HtmlHelpEntry m_entry = nullptr;
    bool m_failed = false;
};
