/*
 * Points this process's HKEY_CLASSES_ROOT at a private key under HKEY_CURRENT_USER and takes it
 * back when the object is destroyed. Code under test then writes to the scratch key without
 * knowing it, and DumpTree turns the result into a sorted set of lines by walking the tree
 * recursively. CreateKey and SetString prepare entries beforehand; they report no error, so a
 * failure shows only as a line missing from a dump.
 */
#include "RegistryScratch.h"

#include <atomic>
#include <vector>

namespace module_test {
namespace {

// Each scratch key sits directly under Software with a name of its own: a
// shared parent deleted by one test process while another creates its key
// beneath it made that creation fail under a parallel run.
const wchar_t kScratchPrefix[] = L"Software\\Glidedeck Test ";

std::wstring Describe(DWORD type, const std::vector<BYTE>& data)
{
    // A type without a readable form is given by number, so REG_EXPAND_SZ appears as "type:2" and
    // cannot be mistaken for a REG_SZ of the same text. A REG_DWORD of the wrong size ends up
    // there as well.
    if (type == REG_DWORD && data.size() == sizeof(DWORD)) {
        DWORD number;
        memcpy(&number, data.data(), sizeof number);
        return L"dword:" + std::to_wstring(number);
    }
    if (type == REG_SZ) {
        // Built from the byte count, because stored strings need not end in a null. Nulls that
        // were stored are stripped below, so both forms compare equal.
        std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0')
            text.pop_back();
        return text;
    }
    return L"type:" + std::to_wstring(type);
}

void DumpInto(HKEY key, const std::wstring& path, std::set<std::wstring>* lines)
{
    // The root has an empty path and gets no line, which is why an empty tree gives an empty set.
    if (!path.empty())
        lines->insert(path);
    const std::wstring prefix = path.empty() ? L"" : path + L"\\";
    // Registry value names may have up to 16383 characters, so this leaves room for the
    // terminator.
    std::vector<wchar_t> name(16384);
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD type = 0;
        DWORD size = 0;
        // Without a data buffer the call only reports the type and the size in bytes. It also
        // overwrites nameLength with the length found, so that has to be reset before the second
        // call fetches the data.
        if (RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        std::vector<BYTE> data(size);
        nameLength = static_cast<DWORD>(name.size());
        RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, data.data(), &size);
        data.resize(size);
        const std::wstring valueName = nameLength == 0 ? L"@" : std::wstring(name.data(), nameLength);
        lines->insert(path + L"|" + valueName + L"=" + Describe(type, data));
    }
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        if (RegEnumKeyExW(key, i, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const std::wstring childName(name.data(), nameLength);
        HKEY child = nullptr;
        if (RegOpenKeyExW(key, childName.c_str(), 0, KEY_READ, &child) == ERROR_SUCCESS) {
            DumpInto(child, prefix + childName, lines);
            RegCloseKey(child);
        }
    }
}

}  // namespace

ScratchClassesRoot::ScratchClassesRoot()
{
    static std::atomic<int> counter{0};
    // The process id separates parallel test programs and the counter separates objects within
    // one: the second object of process 4242 gets a name ending in "4242-2".
    m_path = std::wstring(kScratchPrefix) + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    // Process ids are reused, so a run that ended early may have left a key of this name.
    RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
    if (RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr)
        != ERROR_SUCCESS) {
        m_key = nullptr;
        return;
    }
    m_overridden = RegOverridePredefKey(HKEY_CLASSES_ROOT, m_key) == ERROR_SUCCESS;
}

ScratchClassesRoot::~ScratchClassesRoot()
{
    // The redirection is lifted first, so HKEY_CLASSES_ROOT does not refer to the scratch key
    // while that is being closed and deleted.
    if (m_overridden)
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    if (m_key)
        RegCloseKey(m_key);
    // Given a subkey, this deletes the key itself too.
    RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
}

std::set<std::wstring> DumpTree(HKEY root)
{
    std::set<std::wstring> lines;
    DumpInto(root, L"", &lines);
    return lines;
}

void CreateKey(HKEY root, const std::wstring& path, const wchar_t* defaultValue)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    if (defaultValue) {
        // A null name selects the default value. The size is in bytes and includes the terminator:
        // "old" takes (3 + 1) * 2 = 8.
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(defaultValue),
                       static_cast<DWORD>((wcslen(defaultValue) + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
}

void SetString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

}  // namespace module_test
