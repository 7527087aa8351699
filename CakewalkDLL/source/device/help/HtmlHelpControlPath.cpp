#include "HtmlHelpControlPath.h"

namespace {

const char kControlServerKey[] = "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";

}  // namespace

bool ReadHtmlHelpControlPath(char* buffer, DWORD size)
{
    if (buffer == nullptr || size == 0)
        return false;
    buffer[0] = '\0';
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kControlServerKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    // The last byte is kept for the terminator: a string value may have been
    // stored without one.
    DWORD length = size - 1;
    const LSTATUS status = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &length);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        buffer[0] = '\0';
        return false;
    }
    buffer[length] = '\0';
    return buffer[0] != '\0';
}
