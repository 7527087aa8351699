#pragma once
// The remote device's state. It belongs to the process, not to an instance:
// every HWRemoteGlidedeck in the process shares it, from library load to
// unload, and attaching an instance again does not reset it.

#include "../pluginbase/plugin_types.h"

namespace Steinberg {

struct GlidedeckState {
  // Number n of the last "Select n LED" / "MasterSel n LED" the host switched on.
  int32 trackSelection = 1;
  int32 masterSelection = 1;
  // Stepping and Output act on the master selection elements.
  bool masterMode = false;
  // The press value while Shift or Bank is latched or held, else 0.
  int32 shiftHeld = 0;
  int32 bankHeld = 0;
  // The last value of the Stop button.
  int32 stopHeld = 0;
  // Tick count of the last accepted Shift or Bank press; one for both buttons.
  uint32 pressTime = 0;
  // Tick count of the last mode message sent.
  uint32 lastModeMessage = 0;
  // The Off toggle.
  uint8 offState = 1;
};

// The process's one state. Assigning GlidedeckState{} starts it afresh.
GlidedeckState& glidedeckState();

}  // namespace Steinberg
