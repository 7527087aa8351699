/*
 * Finds the HTML Help control and one of its exports on demand, remembering the outcome. Get does
 * the work through an ILibraryLoader, normally the stateless system one shared by the process.
 */
#include "HtmlHelpLoader.h"

#include "HtmlHelpControlPath.h"

namespace {

const char kControlFileName[] = "hhctrl.ocx";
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

}  // namespace

ILibraryLoader& SystemLibraryLoader()
{
    static CSystemLibraryLoader loader;
    return loader;
}

FARPROC CHtmlHelpExport::Get()
{
    // After a failure m_export is still null, so this one return serves both remembered outcomes.
    if (m_export != nullptr || m_failed)
        return m_export;
    if (m_library == nullptr) {
        char path[kControlPathBufferSize];
        if (ReadHtmlHelpControlPath(path, sizeof path))
            m_library = m_libraries.Load(path);
        // Reached when no path is registered and also when the registered one does not load.
        if (m_library == nullptr)
            m_library = m_libraries.Load(kControlFileName);
        if (m_library == nullptr) {
            m_failed = true;
            return nullptr;
        }
    }
    m_export = m_libraries.Resolve(m_library, m_ordinal);
    // A control that loads but lacks the ordinal counts as a lasting failure too.
    m_failed = m_export == nullptr;
    return m_export;
}
