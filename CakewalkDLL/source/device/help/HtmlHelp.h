#pragma once
// The help functions of the settings page: HTML Help reached through the
// process's loader of its entry for 8-bit-character strings
// (HtmlHelpLoader.h). The entry for 16-bit-character strings has a loader of
// its own, which loads the control and keeps its failure apart.
#include <windows.h>

#include "HtmlHelpLoader.h"

// The HTML Help entry's answer for (window, file, command, data); 0 when HTML
// Help cannot be had in this process.
HWND CallHtmlHelp(HWND window, const char* file, UINT command, DWORD_PTR data);
HWND CallHtmlHelpW(HWND window, const wchar_t* file, UINT command, DWORD_PTR data);

// Replace the loader that CallHtmlHelp (CallHtmlHelpW) uses, for the whole
// process; null restores the process's own, which loads the system's control.
void InstallHtmlHelpLoader(CHtmlHelpLoader* loader);
void InstallHtmlHelpWideLoader(CHtmlHelpWideLoader* loader);

// Composes the help file's path beside module into buffer when all of them are
// given (GetModuleFilePath with name; its answer is not looked at), then
// initialises HTML Help. The cookie it gave, 0 for none.
DWORD InitializeHelp(HMODULE module, char* buffer, DWORD size, const char* name);

// Shows path for a WinHelp command, turned into its HTML Help command.
HWND ShowHelpFile(HWND owner, const char* path, UINT winHelpCommand, DWORD_PTR data);

// Ends the HTML Help initialisation that gave cookie.
void UninitializeHelp(DWORD cookie);
