#include "ControlRegistration.h"

namespace help_test {
namespace {

const wchar_t kServerKey[] = L"CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";

}  // namespace

bool RegisterControlKeyOnly(HKEY classesRoot)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(classesRoot, kServerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool RegisterControlPath(HKEY classesRoot, const std::string& path, Terminator terminator)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(classesRoot, kServerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    // The registry takes a zero right after the data for a forgotten
    // terminator and stores it too; a value without one is written from the
    // path followed by something else.
    const bool stored = terminator == Terminator::kStored;
    const std::wstring data = std::wstring(path.begin(), path.end()) + (stored ? L'\0' : L'!');
    const size_t characters = path.size() + (stored ? 1 : 0);
    const LSTATUS status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                          static_cast<DWORD>(characters * sizeof(wchar_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

}  // namespace help_test
