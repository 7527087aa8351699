#pragma once
// What the Glidedeck tells the host when it is attached: properties, user
// functions, every element, the "Mixer" page with its two layers, the
// bindings of elements to host values, commands, channel selection and user
// functions, and finally 90 00 64 to the surface. A page, bank or target the
// host does not give is skipped with everything that would use it.

#include "hw_remote_base.h"

namespace Steinberg {

// Declares through the device's forwarders; the device has a host attached.
void declareSurface(HWRemoteBase& device);

}  // namespace Steinberg
