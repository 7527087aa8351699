#pragma once
// Registration scripts: the text form in which a COM class describes the
// registry keys it needs, parsed into a tree before anything is written.
//
//   HKCR
//   {
//       NoRemove CLSID
//       {
//           ForceRemove {clsid} = s 'Class name'
//           {
//               InprocServer32 = s '%MODULE%'
//               {
//                   val ThreadingModel = s 'both'
//               }
//           }
//       }
//   }
//
// A key is a name with an optional default value ("= s 'text'" or "= d 5")
// and an optional block of values ("val Name = ...") and subkeys. NoRemove
// keeps a key when unregistering; ForceRemove deletes it with everything
// below it before it is written, and entirely when unregistering. Names and
// texts may be quoted ('a b', with '' for a quote); %NAME% is replaced from
// the caller's replacements and %% stands for %.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace com {

// A script that cannot be parsed (HRESULT of ERROR_BAD_FORMAT).
inline const HRESULT kRegistryScriptSyntaxError = static_cast<HRESULT>(0x8007000BL);

using RegistryReplacements = std::map<std::wstring, std::wstring>;

struct RegistryScriptValue {
    enum class Type { String, Dword };
    std::wstring name;  // empty for a key's default value
    Type type = Type::String;
    std::wstring text;
    DWORD number = 0;
};

struct RegistryScriptKey {
    enum class Rule { Plain, NoRemove, ForceRemove };
    std::wstring name;
    Rule rule = Rule::Plain;
    bool hasDefault = false;
    RegistryScriptValue defaultValue;
    std::vector<RegistryScriptValue> values;
    std::vector<RegistryScriptKey> subkeys;
};

struct RegistryScriptRoot {
    HKEY root = nullptr;
    std::vector<RegistryScriptKey> keys;
};

// Parses a whole script. Returns kRegistryScriptSyntaxError for malformed
// text, an unknown %NAME% or a script that names no root key; roots is only
// filled on success.
HRESULT ParseRegistryScript(const std::wstring& text, const RegistryReplacements& replacements,
                            std::vector<RegistryScriptRoot>* roots);

}  // namespace com
