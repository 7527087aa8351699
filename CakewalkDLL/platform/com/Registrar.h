#pragma once
// Runs registration scripts (see RegistrarScript.h) against the registry.
//
// Registering creates every key and sets its values; a ForceRemove key is
// deleted with everything below it first, so registering twice leaves one
// copy of each key. Unregistering removes the script's values, deletes
// ForceRemove keys with everything below them, keeps NoRemove keys, and
// deletes any other key, after its own default value, once nothing else is
// left in it (so keys shared with other servers survive).
//
// A script is parsed whole before anything is written: malformed text
// changes nothing and returns kRegistryScriptSyntaxError.
#include <windows.h>

#include <string>

#include "RegistrarScript.h"

namespace com {

class Registrar {
public:
    // %name% in the scripts is replaced by value.
    void AddReplacement(const std::wstring& name, const std::wstring& value);

    HRESULT RegisterScript(const std::wstring& script) const;
    HRESULT UnregisterScript(const std::wstring& script) const;

    // The same for a script kept as a "REGISTRY" resource of a module, in
    // UTF-8 (with or without a byte-order mark) or UTF-16 with its mark.
    HRESULT RegisterResource(HMODULE module, UINT resourceId) const;
    HRESULT UnregisterResource(HMODULE module, UINT resourceId) const;

    // Reads the text of a "REGISTRY" resource.
    static HRESULT LoadScriptResource(HMODULE module, UINT resourceId, std::wstring* script);

private:
    HRESULT Run(const std::wstring& script, bool registering) const;

    RegistryReplacements m_replacements;
};

}  // namespace com
