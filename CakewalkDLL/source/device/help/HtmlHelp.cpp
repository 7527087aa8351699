#include "HtmlHelp.h"

#include <htmlhelp.h>

#include <atomic>

#include "HelpCommandMap.h"
#include "HtmlHelpLoader.h"
#include "ModuleFilePath.h"

namespace {

std::atomic<CHtmlHelpLoader*> g_installedLoader{nullptr};

CHtmlHelpLoader& ProcessLoader()
{
    if (CHtmlHelpLoader* installed = g_installedLoader.load())
        return *installed;
    static CHtmlHelpLoader systemLoader(SystemLibraryLoader());
    return systemLoader;
}

}  // namespace

HWND CallHtmlHelp(HWND window, const char* file, UINT command, DWORD_PTR data)
{
    return ProcessLoader().Call(window, file, command, data);
}

void InstallHtmlHelpLoader(CHtmlHelpLoader* loader) { g_installedLoader.store(loader); }

DWORD InitializeHelp(HMODULE module, char* buffer, DWORD size, const char* name)
{
    if (module != nullptr && buffer != nullptr && size != 0 && name != nullptr)
        GetModuleFilePath(module, buffer, size, name);
    DWORD cookie = 0;
    CallHtmlHelp(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&cookie));
    return cookie;
}

HWND ShowHelpFile(HWND owner, const char* path, UINT winHelpCommand, DWORD_PTR data)
{
    return CallHtmlHelp(owner, path, MapHelpCommand(winHelpCommand), data);
}

void UninitializeHelp(DWORD cookie) { CallHtmlHelp(nullptr, nullptr, HH_UNINITIALIZE, cookie); }
