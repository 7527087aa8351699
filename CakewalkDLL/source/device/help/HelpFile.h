#pragma once
// The settings page's help file, shown through HTML Help. Init finds the file
// and initialises HTML Help, Show displays it while initialised, Uninit ends
// the initialisation; calls in any other order do nothing.
#include <windows.h>

#include <string>

class CHelpFile {
public:
    CHelpFile() = default;
    // Frees the path only: ending HTML Help is Uninit's job.
    ~CHelpFile() = default;
    CHelpFile(const CHelpFile&) = delete;
    CHelpFile& operator=(const CHelpFile&) = delete;

    // text is the help file's path when it holds a backslash or a slash;
    // otherwise a file name looked for beside module. An earlier
    // initialisation is ended first. TRUE when HTML Help gave a cookie.
    BOOL Init(HMODULE module, HWND owner, const char* text);
    // Shows text, or the file given to Init when text is null or empty, for a
    // WinHelp command; nothing while not initialised.
    void Show(UINT winHelpCommand, DWORD_PTR data, const char* text);
    void Uninit();

private:
    std::string m_path;
    HWND m_owner = nullptr;
    DWORD m_cookie = 0;  // from HTML Help's initialisation; 0: not initialised
};
