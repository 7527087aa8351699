#include "ResourceModule.h"

HMODULE ResourceModule()
{
    static const HMODULE module = [] {
        HMODULE found = nullptr;
        // Any address inside this module names it; the module stays loaded
        // while its code runs, so no reference is taken.
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&ResourceModule), &found);
        return found;
    }();
    return module;
}
