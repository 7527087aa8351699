#pragma once
// Stands in for the device layer's settings functions (glue/UserButtonSettings.h)
// with a device surface present: the setters store what a settings state
// would hold (states 1000 to 1006), the getters answer what was stored, and
// every setter call is recorded in order.
#include <windows.h>

#include <string>
#include <vector>

class CControlSurfacePropPage;

namespace fakesettings {

// The five user-button functions in the order of states 1001 to 1005.
enum Function { kUser, kProj, kShiftMix, kShiftProj, kShiftTrns, kFunctionCount };

struct StoredSettings {
    DWORD mappingsSet = 0;                        // state 1000: MarkMappingsSet makes it 1
    DWORD commands[kFunctionCount] = {};          // states 1001 to 1005
    DWORD linkWai = 1;                            // state 1006: 1 once the device is built
    CControlSurfacePropPage* openPage = nullptr;  // SetOpenPropertyPage
    // "MarkMappingsSet", "SetUserCommand 41", "SetLinkWai 0",
    // "SetOpenPropertyPage page" or "SetOpenPropertyPage none".
    std::vector<std::string> calls;
};

// The one store of the process; a test starts it afresh with
// Settings() = StoredSettings{}.
StoredSettings& Settings();

}  // namespace fakesettings
