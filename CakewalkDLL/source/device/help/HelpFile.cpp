/*
 * Holds one HTML Help session at a time, with the cookie as its only open mark. Init settles the
 * path and fetches the cookie, Show passes requests on while it is not 0, and Uninit gives it
 * back.
 */
#include "HelpFile.h"

#include <htmlhelp.h>

#include <cstring>

#include "HtmlHelp.h"

BOOL CHelpFile::Init(HMODULE module, HWND owner, const char* text)
{
    const bool isPath = text != nullptr && std::strpbrk(text, "\\/") != nullptr;
    if (!isPath && (module == nullptr || text == nullptr || *text == '\0'))
        return FALSE;

    // Each initialisation is ended by one HH_UNINITIALIZE with its own
    // cookie: end the earlier one before its cookie is replaced.
    Uninit();
    if (isPath) {
        // Uninit has left the cookie 0, so it stays 0 and Init answers FALSE when HTML Help cannot
        // be loaded to write it.
        CallHtmlHelp(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&m_cookie));
        m_path = text;
    } else {
        char buffer[MAX_PATH] = {};
        m_cookie = InitializeHelp(module, buffer, sizeof buffer, text);
        m_path = buffer;
    }
    m_owner = owner;
    return m_cookie != 0;
}

void CHelpFile::Show(UINT winHelpCommand, DWORD_PTR data, const char* text)
{
    if (m_cookie == 0)
        return;
    const char* file = text != nullptr && *text != '\0' ? text : m_path.c_str();
    if (*file == '\0')
        return;
    ShowHelpFile(m_owner, file, winHelpCommand, data);
}

void CHelpFile::Uninit()
{
    if (m_cookie == 0)
        return;
    UninitializeHelp(m_cookie);
    m_cookie = 0;
}
