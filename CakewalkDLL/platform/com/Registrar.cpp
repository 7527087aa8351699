/*
 * Applies a parsed script to the registry in both directions. A public call reaches Run directly,
 * or after its text has been fetched from a resource and decoded. Run parses the text with the
 * replacements and hands the top-level keys to RegisterKey or UnregisterKey, which recurse through
 * the subkeys. Registering stops at the first failure, while unregistering goes on and reports the
 * first one. Replacements must be added before the call that uses them, since they are applied
 * during parsing.
 */
#include "Registrar.h"

#include <vector>

namespace com {
namespace {

// Owns an open registry key.
class ScopedKey {
public:
    ScopedKey() = default;
    ~ScopedKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;

    // Meant for one opening call per object: a second would overwrite the handle without closing
    // the first.
    HKEY* Receive() { return &m_key; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

HRESULT FromStatus(LSTATUS status)
{
    // Registry calls return their error directly rather than through GetLastError, so the status
    // itself is converted.
    return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(static_cast<DWORD>(status));
}

bool IsMissing(LSTATUS status) { return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND; }

HRESULT SetValue(HKEY key, const RegistryScriptValue& value)
{
    // A null name addresses the key's default value, which the parser delivers without a name.
    const wchar_t* name = value.name.empty() ? nullptr : value.name.c_str();
    if (value.type == RegistryScriptValue::Type::Dword) {
        return FromStatus(
            RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.number), sizeof value.number));
    }
    // The registry counts string data in bytes and with its terminator: "abc" gives (3 + 1) * 2 =
    // 8.
    const DWORD bytes = static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t));
    return FromStatus(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()), bytes));
}

HRESULT RegisterKey(HKEY parent, const RegistryScriptKey& script)
{
    if (script.rule == RegistryScriptKey::Rule::ForceRemove) {
        // The parser refuses empty names, so the deletion stays below parent. A missing key is no
        // failure, as on a first registration.
        const LSTATUS status = RegDeleteTreeW(parent, script.name.c_str());
        if (status != ERROR_SUCCESS && !IsMissing(status))
            return FromStatus(status);
    }
    ScopedKey key;
    // Opens the key if it already exists, so without ForceRemove the entries others keep in it
    // stay in place.
    HRESULT hr = FromStatus(RegCreateKeyExW(parent, script.name.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                            key.Receive(), nullptr));
    if (FAILED(hr))
        return hr;
    if (script.hasDefault && FAILED(hr = SetValue(key.Get(), script.defaultValue)))
        return hr;
    for (const RegistryScriptValue& value : script.values) {
        if (FAILED(hr = SetValue(key.Get(), value)))
            return hr;
    }
    for (const RegistryScriptKey& subkey : script.subkeys) {
        if (FAILED(hr = RegisterKey(key.Get(), subkey)))
            return hr;
    }
    return S_OK;
}

// Removes what the script wrote below parent, going on past failures so
// that as much as possible is removed; returns the first failure.
HRESULT UnregisterKey(HKEY parent, const RegistryScriptKey& script)
{
    if (script.rule == RegistryScriptKey::Rule::ForceRemove) {
        // The whole tree goes, so the script's own values and subkeys need no visit.
        const LSTATUS status = RegDeleteTreeW(parent, script.name.c_str());
        return IsMissing(status) ? S_OK : FromStatus(status);
    }
    HRESULT first = S_OK;
    {
        ScopedKey key;
        const LSTATUS opened = RegOpenKeyExW(parent, script.name.c_str(), 0, KEY_READ | KEY_WRITE, key.Receive());
        // Without the key there is nothing below it to remove, so unregistering twice succeeds.
        if (IsMissing(opened))
            return S_OK;
        if (opened != ERROR_SUCCESS)
            return FromStatus(opened);
        auto keepFirst = [&first](HRESULT hr) {
            if (FAILED(hr) && SUCCEEDED(first))
                first = hr;
        };
        auto deleteValue = [&](const wchar_t* name) {
            const LSTATUS status = RegDeleteValueW(key.Get(), name);
            if (!IsMissing(status))
                keepFirst(FromStatus(status));
        };
        for (const RegistryScriptValue& value : script.values)
            deleteValue(value.name.c_str());
        // Subkeys must go before the count below, or the key would still hold our own entries and
        // be kept.
        for (const RegistryScriptKey& subkey : script.subkeys)
            keepFirst(UnregisterKey(key.Get(), subkey));
        // Leaving here also keeps the default value of a NoRemove key.
        if (script.rule == RegistryScriptKey::Rule::NoRemove)
            return first;
        if (script.hasDefault)
            deleteValue(nullptr);
        DWORD subkeys = 0;
        DWORD values = 0;
        const LSTATUS status = RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                                &values, nullptr, nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS) {
            keepFirst(FromStatus(status));
            return first;
        }
        if (subkeys != 0 || values != 0)
            return first;  // still holds entries that are not ours
    }
    // The block above has closed our handle, so the key does not linger as marked for deletion on
    // our account. RegDeleteKeyW refuses a key with subkeys, so one added since the count is not
    // lost.
    const LSTATUS status = RegDeleteKeyW(parent, script.name.c_str());
    if (!IsMissing(status) && status != ERROR_SUCCESS && SUCCEEDED(first))
        first = FromStatus(status);
    return first;
}

HRESULT DecodeScript(const BYTE* bytes, DWORD size, std::wstring* script)
{
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        // An odd size would leave half a UTF-16 unit at the end.
        if (size % 2 != 0)
            return kRegistryScriptSyntaxError;
        script->resize((size - 2) / 2);
        // Units are joined low byte first: the bytes 41 00 become 0x0041.
        for (size_t i = 0; i < script->size(); ++i)
            (*script)[i] = static_cast<wchar_t>(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
        return S_OK;
    }
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3;
        size -= 3;
    }
    script->clear();
    // MultiByteToWideChar fails on a length of zero, so empty text is answered here; the parser
    // then refuses it because it names no root.
    if (size == 0)
        return S_OK;
    const char* text = reinterpret_cast<const char*>(bytes);
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(size), nullptr, 0);
    // Invalid UTF-8 ends here too, because MB_ERR_INVALID_CHARS makes the call return 0 instead of
    // substituting characters.
    if (length <= 0)
        return kRegistryScriptSyntaxError;
    script->resize(static_cast<size_t>(length));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(size), &(*script)[0], length);
    return S_OK;
}

}  // namespace

void Registrar::AddReplacement(const std::wstring& name, const std::wstring& value) { m_replacements[name] = value; }

HRESULT Registrar::RegisterScript(const std::wstring& script) const { return Run(script, true); }

HRESULT Registrar::UnregisterScript(const std::wstring& script) const { return Run(script, false); }

HRESULT Registrar::RegisterResource(HMODULE module, UINT resourceId) const
{
    std::wstring script;
    const HRESULT hr = LoadScriptResource(module, resourceId, &script);
    return FAILED(hr) ? hr : Run(script, true);
}

HRESULT Registrar::UnregisterResource(HMODULE module, UINT resourceId) const
{
    std::wstring script;
    const HRESULT hr = LoadScriptResource(module, resourceId, &script);
    return FAILED(hr) ? hr : Run(script, false);
}

HRESULT Registrar::LoadScriptResource(HMODULE module, UINT resourceId, std::wstring* script)
{
    if (!script)
        return E_POINTER;
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(resourceId), L"REGISTRY");
    if (!resource)
        return HRESULT_FROM_WIN32(GetLastError());
    // Resource memory belongs to the module, so nothing is freed here; the caller gets a decoded
    // copy.
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return HRESULT_FROM_WIN32(GetLastError());
    return DecodeScript(static_cast<const BYTE*>(bytes), SizeofResource(module, resource), script);
}

HRESULT Registrar::Run(const std::wstring& script, bool registering) const
{
    std::vector<RegistryScriptRoot> roots;
    HRESULT hr = ParseRegistryScript(script, m_replacements, &roots);
    if (FAILED(hr))
        return hr;
    HRESULT first = S_OK;
    for (const RegistryScriptRoot& root : roots) {
        for (const RegistryScriptKey& key : root.keys) {
            if (registering) {
                if (FAILED(hr = RegisterKey(root.root, key)))
                    return hr;
            } else if (FAILED(hr = UnregisterKey(root.root, key)) && SUCCEEDED(first)) {
                first = hr;
            }
        }
    }
    return first;
}

}  // namespace com
