#pragma once
// Registers an HTML Help control path under a scratch HKEY_CLASSES_ROOT the
// way the control's own registration does: the default value of its class's
// InprocServer32 key, as REG_SZ.
#include <windows.h>

#include <string>

namespace help_test {

enum class Terminator { kStored, kMissing };

// Creates the key and sets its default value to path; with kMissing the value
// is stored without its terminating zero. FALSE when the registry refused.
bool RegisterControlPath(HKEY classesRoot, const std::string& path, Terminator terminator);

// Creates the key without a default value.
bool RegisterControlKeyOnly(HKEY classesRoot);

}  // namespace help_test
