/*
 * Supplies the tables that describe the surface to the host. The fixed elements and user functions
 * are literal arrays, while the selection elements and their value paths are generated by fill on
 * first use. The lookups at the end turn a channel number into a descriptor or path inside that
 * table. Table order must agree with the Element numbers and with selectIndex and masterSelIndex.
 */
#include "glidedeck_elements.h"

#include <cstdio>
#include <initializer_list>

#include "GlidedeckProtocol.h"

namespace Steinberg {
namespace {

namespace Button = Glidedeck::Button;
namespace Led = Glidedeck::Led;

// Select n and MasterSel n share status and address, so this channel tells their messages apart.
constexpr uint8 kMasterChannel = 1;
// "Zero" takes the number after the surface's last button: nothing sends it.
constexpr uint16 kZeroAddress = Glidedeck::Button::kCount;
// Fader and encoder are addressed by their status alone.
constexpr uint16 kNoAddress = 0;
constexpr int32 kSwitchMaximum = 1;

// Keeps the name pointer it is given, so the text must outlive the descriptor.
constexpr HWElementDesc button(const char* name, uint16 number, uint8 channel = 0) {
  return {name, Glidedeck::kStatusKeyPressure, channel, number, kSwitchMaximum, kHWButton, 0};
}

// Differs from button only in kind: Select 5 and Select 5 LED both get address 4 on channel 0.
constexpr HWElementDesc led(const char* name, uint16 number, uint8 channel = 0) {
  return {name, Glidedeck::kStatusKeyPressure, channel, number, kSwitchMaximum, kHWLed, 0};
}

}  // namespace

// Entry i must describe Element value i, because input arrives by that index: Zero stands at 24,
// Fader at 25. Move or insert an entry only together with the enum.
const HWElementDesc kFixedElements[kFixedElementCount] = {
    button("Out", Button::kOut),
    button("Punch", Button::kPunch),
    button("Shift", Button::kShift),
    button("Rewind", Button::kRewind),
    button("Forward", Button::kForward),
    button("Stop", Button::kStop),
    button("Play", Button::kPlay),
    button("Record", Button::kRecord),
    button("Touch", Button::kTouch),
    button("Write", Button::kWrite),
    button("Read", Button::kRead),
    button("Mix", Button::kMix),
    button("Edit", Button::kEdit),
    button("Trns", Button::kTrns),
    button("Undo", Button::kUndo),
    button("Loop", Button::kLoop),
    button("RecReady", Button::kRecReady),
    button("Solo", Button::kSolo),
    button("Mute", Button::kMute),
    button("Left", Button::kLeft),
    button("Bank", Button::kBank),
    button("Right", Button::kRight),
    button("Output", Button::kOutput),
    button("Off", Button::kOff),
    button("Zero", kZeroAddress),
    {"Fader", Glidedeck::kStatusController, 0, Glidedeck::kFaderMsbController, Glidedeck::kMax14,
     kHWFader, 0},
    button("FaderTouch", Button::kFaderTouch),
    {"Encoder", Glidedeck::kStatusPitchBend, 0, kNoAddress, Glidedeck::kMax14, kHWEncoder, 0},
    button("FS", Button::kFootswitch),
    led("Rewind LED", Led::kRewind),
    led("Forward LED", Led::kForward),
    led("Stop LED", Led::kStop),
    led("Play LED", Led::kPlay),
    led("Record LED", Led::kRecord),
    led("Write LED", Led::kWrite),
    led("Read LED", Led::kRead),
    led("Undo LED", Led::kUndo),
    led("Loop LED", Led::kLoop),
    led("RecReady LED", Led::kRecReady),
    led("Solo LED", Led::kSolo),
    led("Mute LED", Led::kMute),
    led("Output LED", Led::kOutput),
};

// The header sets the bound: an extra entry fails to compile, a dropped one leaves an empty entry
// at the end.
const HWUserFunction kUserFunctions[kUserFunctionCount] = {
    {"Mix", "Devices", "Mixer"},
    {"Shift+Mix", "Mixer", "Section: Extended"},
    {"Project", "Project", "Bring To Front"},
    {"Shift+Project", "Project", "Show Used Automation"},
    {"Transport", "Transport", "Panel"},
    {"Shift+Transport", "Transport", "Metronome On"},
    {"Undo", "Edit", "Undo"},
    {"Shift+Undo", "Edit", "Redo"},
    {"Punch", "Transport", "AutoPunch In"},
    {"Shift+Punch", "Transport", "Locate Previous Marker"},
    {"User", "Transport", "AutoPunch Out"},
    {"Shift+User", "Transport", "Locate Next Marker"},
    {"FootSwitch", "Transport", "StartStop"},
    {"Shift+FootSwitch", "Transport", "Record"},
};

namespace {

// Room for "MasterSel 200 LED" and for "200:select".
constexpr int kNameSize = 24;

// Must stay where it was filled, since a copy's elements would still point at the first table's
// names.
struct SelectionTable {
  char names[kSelectionElementCount][kNameSize];
  char paths[kSelectionCount][kNameSize];
  HWElementDesc elements[kSelectionElementCount];
};

// Writes button and LED in pairs, the Select pairs first: Select 1 lands at 0 and 1, Select 200 at
// 398 and 399, MasterSel 1 at 400.
bool fill(SelectionTable& t) {
  int32 next = 0;
  for (bool master : {false, true}) {
    const char* prefix = master ? "MasterSel" : "Select";
    const uint8 channel = master ? kMasterChannel : 0;
    for (int32 n = 1; n <= kSelectionCount; ++n) {
      const auto address = static_cast<uint16>(n - 1);
      std::snprintf(t.names[next], kNameSize, "%s %d", prefix, static_cast<int>(n));
      t.elements[next] = button(t.names[next], address, channel);
      ++next;
      std::snprintf(t.names[next], kNameSize, "%s %d LED", prefix, static_cast<int>(n));
      t.elements[next] = led(t.names[next], address, channel);
      ++next;
    }
  }
  for (int32 n = 1; n <= kSelectionCount; ++n) {
    std::snprintf(t.paths[n - 1], kNameSize, "%d:select", static_cast<int>(n));
  }
  return true;
}

// Filled in place on first use (the descriptors point at the names beside
// them) and kept until the process ends.
const SelectionTable& selectionTable() {
  static SelectionTable table;
  // A static initialiser runs once, even when several threads arrive together, so no caller sees a
  // half-filled table.
  static const bool filled = fill(table);
  static_cast<void>(filled);
  return table;
}

// Position of Select n (or MasterSel n) among the selection elements.
int32 selectionOffset(int32 n, bool master) {
  // The index functions count from the host's element 0, this table from the first selection
  // element: MasterSel 1 is 442 - 42 = 400. Check n with isChannel first; Select 0 would give -2.
  return (master ? masterSelIndex(n) : selectIndex(n)) - kFixedElementCount;
}

bool isChannel(int32 n) { return n >= 1 && n <= kSelectionCount; }

}  // namespace

const HWElementDesc* selectionElements() { return selectionTable().elements; }

const HWElementDesc* selectElement(int32 n, bool master) {
  return isChannel(n) ? &selectionTable().elements[selectionOffset(n, master)] : nullptr;
}

const HWElementDesc* selectLedElement(int32 n, bool master) {
  // The LED follows its button: Select 5 is at 8, its LED at 9.
  return isChannel(n) ? &selectionTable().elements[selectionOffset(n, master) + 1] : nullptr;
}

const char* selectValuePath(int32 n) {
  return isChannel(n) ? selectionTable().paths[n - 1] : nullptr;
}

}  // namespace Steinberg
