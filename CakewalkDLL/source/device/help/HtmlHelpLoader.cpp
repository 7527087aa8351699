#include "HtmlHelpLoader.h"

#include "HtmlHelpControlPath.h"

namespace {

const char kControlFileName[] = "hhctrl.ocx";
const WORD kHtmlHelpAOrdinal = 14;
// A registered path of up to MAX_PATH bytes, and its terminator.
const DWORD kControlPathBufferSize = MAX_PATH + 1;

class CSystemLibraryLoader final : public ILibraryLoader {
public:
    HMODULE Load(const char* path) override { return LoadLibraryA(path); }
    FARPROC Resolve(HMODULE library, WORD ordinal) override
    {
        return GetProcAddress(library, MAKEINTRESOURCEA(ordinal));
    }
};

HtmlHelpEntry ToEntry(FARPROC export_)
{
    // Through the generic function pointer type, which converts to any other.
    return reinterpret_cast<HtmlHelpEntry>(reinterpret_cast<void (*)()>(export_));
}

}  // namespace

ILibraryLoader& SystemLibraryLoader()
{
    static CSystemLibraryLoader loader;
    return loader;
}

HWND CHtmlHelpLoader::Call(HWND window, const char* file, UINT command, DWORD_PTR data)
{
    if (m_entry == nullptr && !ResolveEntry())
        return nullptr;
    return m_entry(window, file, command, data);
}

bool CHtmlHelpLoader::ResolveEntry()
{
    if (m_failed)
        return false;
    if (m_library == nullptr) {
        char path[kControlPathBufferSize];
        if (ReadHtmlHelpControlPath(path, sizeof path))
            m_library = m_libraries.Load(path);
        if (m_library == nullptr)
            m_library = m_libraries.Load(kControlFileName);
        if (m_library == nullptr) {
            m_failed = true;
            return false;
        }
    }
    m_entry = ToEntry(m_libraries.Resolve(m_library, kHtmlHelpAOrdinal));
    if (m_entry == nullptr) {
        m_failed = true;
        return false;
    }
    return true;
}
