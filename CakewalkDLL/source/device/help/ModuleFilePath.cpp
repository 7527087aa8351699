#include "ModuleFilePath.h"

#include <cstring>

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// True for the backslash of "X:\", which a folder in a drive's root keeps.
bool IsDriveRootSeparator(const char* buffer, const char* separator)
{
    return separator - buffer >= 2 && separator[-1] == ':' && IsAsciiLetter(separator[-2]);
}

}  // namespace

BOOL GetModuleFilePath(HMODULE module, char* buffer, DWORD size, const char* name)
{
    if (buffer == nullptr || size == 0)
        return FALSE;
    const DWORD length = GetModuleFileNameA(module, buffer, size);
    if (length == 0 || length >= size) {
        // No file name, or one cut short: its folder cannot be told.
        buffer[length == 0 ? 0 : size - 1] = '\0';
        return FALSE;
    }

    char* separator = std::strrchr(buffer, '\\');
    if (name != nullptr) {
        const size_t nameLength = std::strlen(name);
        if (length + nameLength + 1 > size)
            return FALSE;
        char* target = separator != nullptr ? separator + 1 : buffer;
        std::memcpy(target, name, nameLength + 1);
        return TRUE;
    }

    if (separator == nullptr)
        buffer[0] = '\0';
    else if (IsDriveRootSeparator(buffer, separator))
        separator[1] = '\0';
    else
        separator[0] = '\0';
    return TRUE;
}
