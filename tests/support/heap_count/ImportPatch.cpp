/*
 * Walks the import table of the running executable in memory and overwrites the address entries
 * whose imported names are on the caller's list, handing back the addresses they held. Names and
 * addresses lie in two parallel tables, so both pointers advance together. Other modules keep
 * their own tables, and their calls are not redirected.
 */
#include "ImportPatch.h"

#include <cstring>

namespace {

template <class T>
T* At(BYTE* base, DWORD rva)
{
    return reinterpret_cast<T*>(base + rva);
}

bool Rewrite(void** entry, void* value)
{
    DWORD previous = 0;
    // The page may be read-only, so it is opened for this one write and then given its old
    // protection back.
    if (!VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &previous))
        return false;
    *entry = value;
    VirtualProtect(entry, sizeof *entry, previous, &previous);
    return true;
}

const ImportRedirect* Find(const ImportRedirect* redirects, std::size_t count, const char* name)
{
    // The match is exact, so "strdup" does not find "_strdup"; the first row with the name wins.
    for (std::size_t i = 0; i < count; ++i)
        if (std::strcmp(redirects[i].name, name) == 0)
            return &redirects[i];
    return nullptr;
}

}  // namespace

int RedirectImports(const ImportRedirect* redirects, std::size_t count)
{
    BYTE* const base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = At<const IMAGE_NT_HEADERS>(base, dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return 0;
    int rewritten = 0;
    for (auto* library = At<IMAGE_IMPORT_DESCRIPTOR>(base, imports.VirtualAddress); library->Name != 0; ++library) {
        // The names stay in the lookup table; the address table beside it
        // holds what the loader bound.
        if (library->OriginalFirstThunk == 0)
            continue;
        auto* names = At<IMAGE_THUNK_DATA>(base, library->OriginalFirstThunk);
        auto* entries = At<IMAGE_THUNK_DATA>(base, library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++entries) {
            // An import by ordinal holds a number here and not the offset of a name, so there is
            // nothing to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName = At<IMAGE_IMPORT_BY_NAME>(base, static_cast<DWORD>(names->u1.AddressOfData));
            const ImportRedirect* redirect = Find(redirects, count, reinterpret_cast<const char*>(byName->Name));
            if (!redirect)
                continue;
            void** entry = reinterpret_cast<void**>(&entries->u1.Function);
            void* bound = *entry;
            // Already redirected: saving this address as the original would make the hook call
            // itself.
            if (bound == redirect->replacement)
                continue;
            if (Rewrite(entry, redirect->replacement)) {
                *redirect->original = bound;
                ++rewritten;
            }
        }
    }
    return rewritten;
}
