#pragma once
// Redirects functions that the program image imports by name: every call
// that any object linked into the program makes to one of them, directly or
// through its import thunk, reads the image's import address table, so
// rewriting one entry there reaches them all.
#include <windows.h>

#include <cstddef>

struct ImportRedirect {
    const char* name;  // the imported name, "malloc", "HeapAlloc"
    void* replacement;
    void** original;  // receives the address the import held; untouched when not imported
};

// Rewrites the program image's entries of every function named in
// `redirects`, whichever library it comes from. The number of entries
// rewritten.
int RedirectImports(const ImportRedirect* redirects, std::size_t count);
