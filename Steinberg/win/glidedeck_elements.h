#pragma once
// The elements the Glidedeck declares to the host, in declaration order: 42
// fixed ones (buttons, fader, encoder, LEDs), then 400 selection elements
// that let the host's channel selection be set and watched by name. The host
// numbers elements in declaration order from 0. Every descriptor and text
// here lives as long as the process; the host may keep pointers to them.

#include "../hostapi/hw_remote_types.h"

namespace Steinberg {

namespace Element {
enum : int32 {
  kOut,
  kPunch,
  kShift,
  kRewind,
  kForward,
  kStop,
  kPlay,
  kRecord,
  kTouch,
  kWrite,
  kRead,
  kMix,
  kEdit,
  kTrns,
  kUndo,
  kLoop,
  kRecReady,
  kSolo,
  kMute,
  kLeft,
  kBank,
  kRight,
  kOutput,
  kOff,
  kZero,  // no control of the surface: only the input handler feeds it
  kFader,
  kFaderTouch,
  kEncoder,
  kFootswitch,
  kRewindLed,
  kForwardLed,
  kStopLed,
  kPlayLed,
  kRecordLed,
  kWriteLed,
  kReadLed,
  kUndoLed,
  kLoopLed,
  kRecReadyLed,
  kSoloLed,
  kMuteLed,
  kOutputLed,
  kFixedCount
};
}  // namespace Element

constexpr int32 kFixedElementCount = Element::kFixedCount;
static_assert(kFixedElementCount == 42, "the fixed elements come first");

extern const HWElementDesc kFixedElements[kFixedElementCount];

// Selection elements, n from 1 to kSelectionCount: "Select n" and
// "Select n LED" for the track selection, then "MasterSel n" and
// "MasterSel n LED" for the master outputs (channel 1).
constexpr int32 kSelectionCount = 200;
constexpr int32 kSelectionElementCount = 4 * kSelectionCount;

constexpr int32 selectIndex(int32 n) { return kFixedElementCount - 2 + 2 * n; }
constexpr int32 masterSelIndex(int32 n) {
  return kFixedElementCount - 2 + 2 * kSelectionCount + 2 * n;
}
static_assert(selectIndex(1) == 42 && selectIndex(kSelectionCount) + 1 == 441,
              "Select n LED follows Select n");
static_assert(masterSelIndex(1) == 442 && masterSelIndex(kSelectionCount) + 1 == 841,
              "MasterSel elements follow the Select elements");

// The 400 selection descriptors in declaration order.
const HWElementDesc* selectionElements();

// The element that selects channel n (1 to kSelectionCount) of the track or
// the master selection; null for any other n.
const HWElementDesc* selectElement(int32 n, bool master);
const HWElementDesc* selectLedElement(int32 n, bool master);

// The channel value path of n, "n:select".
const char* selectValuePath(int32 n);

// The user functions the user can assign in the host.
constexpr int32 kUserFunctionCount = 14;
extern const HWUserFunction kUserFunctions[kUserFunctionCount];

}  // namespace Steinberg
