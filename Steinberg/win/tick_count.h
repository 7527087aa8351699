#pragma once
// The millisecond tick count the device's timing rules read: the system's
// count since start (GetTickCount) unless another source is installed, so
// that the rules can be run on a clock that moves only when told to. The
// count wraps every 49.7 days; every rule compares differences, never sums.

#include "../pluginbase/plugin_types.h"

namespace Steinberg {

using TickSource = uint32 (*)();

uint32 tickCount();

// Replaces the source for the whole process; null restores the system's.
void setTickSource(TickSource source);

}  // namespace Steinberg
