/*
 * Routes help requests to HTML Help through one loader per character type. The session functions,
 * InitializeHelp, ShowHelpFile and UninitializeHelp, all go through CallHtmlHelp, so a loader
 * installed for char serves them too, while the wide entry is unaffected. The cookie from
 * InitializeHelp must come back to UninitializeHelp.
 */
#include "HtmlHelp.h"

#include <htmlhelp.h>

#include <atomic>

#include "HelpCommandMap.h"
#include "HtmlHelpLoader.h"
#include "ModuleFilePath.h"

namespace {

template <class Char>
std::atomic<CBasicHtmlHelpLoader<Char>*> g_installedLoader{nullptr};

// The installed loader of the entry for Char strings, else the process's own.
template <class Char>
CBasicHtmlHelpLoader<Char>& ProcessLoader()
{
    if (CBasicHtmlHelpLoader<Char>* installed = g_installedLoader<Char>.load())
        return *installed;
    // Built on the first call that finds no installed loader, then kept for the process, along
    // with any load failure it has recorded.
    static CBasicHtmlHelpLoader<Char> systemLoader(SystemLibraryLoader());
    return systemLoader;
}

}  // namespace

HWND CallHtmlHelp(HWND window, const char* file, UINT command, DWORD_PTR data)
{
    return ProcessLoader<char>().Call(window, file, command, data);
}

HWND CallHtmlHelpW(HWND window, const wchar_t* file, UINT command, DWORD_PTR data)
{
    return ProcessLoader<wchar_t>().Call(window, file, command, data);
}

// Only the pointer is kept, so the loader must outlive its installation.
void InstallHtmlHelpLoader(CHtmlHelpLoader* loader) { g_installedLoader<char>.store(loader); }

void InstallHtmlHelpWideLoader(CHtmlHelpWideLoader* loader) { g_installedLoader<wchar_t>.store(loader); }

DWORD InitializeHelp(HMODULE module, char* buffer, DWORD size, const char* name)
{
    if (module != nullptr && buffer != nullptr && size != 0 && name != nullptr)
        GetModuleFilePath(module, buffer, size, name);
    // Stays 0 if the control cannot be loaded, since the call then returns without writing it.
    DWORD cookie = 0;
    CallHtmlHelp(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&cookie));
    return cookie;
}

HWND ShowHelpFile(HWND owner, const char* path, UINT winHelpCommand, DWORD_PTR data)
{
    return CallHtmlHelp(owner, path, MapHelpCommand(winHelpCommand), data);
}

void UninitializeHelp(DWORD cookie) { CallHtmlHelp(nullptr, nullptr, HH_UNINITIALIZE, cookie); }
