#pragma once
// Value types and records exchanged with the Steinberg host's remote-device
// interfaces. The host reads the records byte for byte.

#include <cstdint>

#include "../pluginbase/plugin_types.h"

namespace Steinberg {

// A pointer-sized word. Host operations whose arguments and results this
// plug-in never looks at are declared with three of them and return one: on
// x86_64 `this` and three words fill the four integer argument registers, so a
// forwarder passes on whatever integer or pointer arguments (up to three) the
// caller gave, and the whole result register comes back unchanged.
// Floating-point arguments would not be passed on; none are expected.
using HostWord = std::intptr_t;

// Opaque value the host hands to OnElementInput and expects back in
// GetElementInfo. Pointer-sized, so any handle or pointer survives the trip.
using HWInfoContext = void*;

// Opaque target handle from IHWRemotePage::GetTarget, passed on to AddBank.
using HWTarget = void*;

// One element (control or LED) as declared to the host.
struct HWElementDesc {
  const char* name;
  uint8 status;    // MIDI status byte: A0 buttons and LEDs, B0 fader, E0 encoder
  uint8 channel;   // 0, or 1 for the master selection elements
  uint16 address;  // button number, LED number or controller
  int32 maximum;   // 1, or 16383 for fader and encoder
  int32 kind;      // one of HWElementKind
  int32 reserved;  // always 0
};

enum HWElementKind : int32 {
  kHWButton = 1,
  kHWLed = 2,
  kHWFader = 3,
  kHWEncoder = 13,
};

// A user function the user can assign in the host.
struct HWUserFunction {
  const char* functionName;
  const char* commandCategory;
  const char* commandName;
};

// The element information record that GetElementInfo fills: ten words whose
// meaning is the host's.
struct HWElementInfo {
  int32 words[10];
};

static_assert(sizeof(HWElementDesc) == sizeof(void*) + 16, "element descriptor read by the host");
static_assert(sizeof(HWUserFunction) == 3 * sizeof(void*), "user-function record read by the host");
static_assert(sizeof(HWElementInfo) == 40, "element information record filled by the host");
#if defined(_WIN64)
static_assert(sizeof(HWElementDesc) == 24, "24-byte element descriptor on 64-bit");
static_assert(sizeof(HWUserFunction) == 24, "24-byte user-function record on 64-bit");
#endif

}  // namespace Steinberg
