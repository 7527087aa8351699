#pragma once
// A scratch registry key that stands in for HKEY_CLASSES_ROOT in this
// process while it lives, so that registration tests leave the prefix clean,
// and a flat dump of a key tree for comparing what was written.
#include <windows.h>

#include <set>
#include <string>

namespace module_test {

class ScratchClassesRoot {
public:
    ScratchClassesRoot();
    ~ScratchClassesRoot();
    ScratchClassesRoot(const ScratchClassesRoot&) = delete;
    ScratchClassesRoot& operator=(const ScratchClassesRoot&) = delete;

    bool Ready() const { return m_key != nullptr && m_overridden; }
    HKEY Key() const { return m_key; }

private:
    std::wstring m_path;
    HKEY m_key = nullptr;
    bool m_overridden = false;
};

// One line per key ("A\B") and per value ("A\B|Name=text", "@" naming the
// default value, "dword:N" for numbers), relative to root.
std::set<std::wstring> DumpTree(HKEY root);

// Creates a key (and its parents) below root, with an optional default value.
void CreateKey(HKEY root, const std::wstring& path, const wchar_t* defaultValue = nullptr);
// Sets a string value on a key below root, creating the key.
void SetString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& value);

}  // namespace module_test
