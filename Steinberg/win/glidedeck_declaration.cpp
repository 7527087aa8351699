/*
 * Describes the whole control surface to the host through one device object, working from constant
 * tables. declareSurface sends the properties, the user functions and the elements, then fills one
 * page with bindings and ends with a closing MIDI message. Bindings refer to layers, elements and
 * functions by text, so a name in a table here has to match the declared one exactly. Most
 * additions therefore need only a new table row, as the helpers take each table's length from its
 * type or loop over it.
 */
#include "glidedeck_declaration.h"

#include <cstddef>

#include "GlidedeckProtocol.h"
#include "glidedeck_elements.h"

namespace Steinberg {
namespace {

// A four-character code as the host reads it: the first character in the high byte.
constexpr int32 fourCharCode(const char (&code)[5]) {
  // Each character passes through uint8 so that one above 0x7F cannot sign-extend over its
  // neighbours. "midi" (6D 69 64 69) becomes 0x6D696469.
  return static_cast<int32>(static_cast<uint32>(static_cast<uint8>(code[0])) << 24 |
                            static_cast<uint32>(static_cast<uint8>(code[1])) << 16 |
                            static_cast<uint32>(static_cast<uint8>(code[2])) << 8 |
                            static_cast<uint32>(static_cast<uint8>(code[3])));
}

struct Property {
  int32 code;
  int32 value;
};

const Property kProperties[] = {
    {fourCharCode("midi"), 1},
    {fourCharCode("ftch"), 1},
    {fourCharCode("wrng"), 0x3FFF},
};

constexpr const char* kPageName = "Mixer";
constexpr const char* kNoShiftLayer = "No Shift";
constexpr const char* kShiftLayer = "Shift";

// Channels as the host takes them in value bindings and banks.
constexpr int32 kTransportChannel = -1;
constexpr int32 kMixerChannel = -2;
constexpr int32 kBankChannel = -1;
constexpr uint32 kNoFlags = 0;

struct CommandBinding {
  const char* layer;
  const char* element;
  const char* category;
  const char* command;
  uint32 flags;
};

// The Shift button switches between the two layers.
const CommandBinding kLayerSwitches[] = {
    {kNoShiftLayer, "Shift", "Remote", "Shift", kNoFlags},
    {kShiftLayer, "Shift", "Remote", "No Shift", kNoFlags},
};

// These three elements also have a row in kTransportValues on the other layer: Loop drives "cycle"
// without Shift and runs Insert Marker with it.
const CommandBinding kShiftTransportCommands[] = {
    {kShiftLayer, "Rewind", "Transport", "To Left Locator", 0x201},
    {kShiftLayer, "Forward", "Transport", "To Right Locator", 0x201},
    {kShiftLayer, "Loop", "Transport", "Insert Marker", 0x201},
};

struct ValueBinding {
  const char* element;
  const char* value;
  uint32 flags;
};

// A button and its LED are separate elements bound to the same value, so Play and Play LED both
// name "start". Zero has no LED row.
const ValueBinding kTransportValues[] = {
    {"Rewind", "rewind", 0x200},     {"Forward", "forward", 0x200},
    {"Stop", "stop", 0x201},         {"Play", "start", 0x201},
    {"Record", "record", 0x301},     {"Zero", "returnToZero", 0x201},
    {"Rewind LED", "rewind", 0x201}, {"Forward LED", "forward", 0x201},
    {"Stop LED", "stop", 0x201},     {"Play LED", "start", 0x201},
    {"Record LED", "record", 0x301}, {"Loop", "cycle", 0x301},
    {"Loop LED", "cycle", 0x201},
};

// Fader and FaderTouch share the value "volume" and are told apart only by the flags, 0 against
// 0x1000.
const ValueBinding kMixerValues[] = {
    {"Fader", "volume", 0},
    {"FaderTouch", "volume", 0x1000},
    {"Encoder", "panner:panX", 0},
    {"Mute", "mute", 0x101},
    {"Solo", "solo", 0x101},
    {"RecReady", "recordEnable", 0x101},
    {"Read", "readEnable", 0x101},
    {"Write", "writeEnable", 0x101},
    {"Mute LED", "mute", 1},
    {"Solo LED", "solo", 1},
    {"RecReady LED", "recordEnable", 1},
    {"Read LED", "readEnable", 1},
    {"Write LED", "writeEnable", 1},
};

struct UserFunctionBinding {
  const char* layer;
  const char* element;
  const char* function;
};

// Each element has one row per layer. The function name need not resemble the element's: Edit runs
// Project, or Shift+Project on the Shift layer.
const UserFunctionBinding kUserFunctionBindings[] = {
    {kNoShiftLayer, "Mix", "Mix"},        {kShiftLayer, "Mix", "Shift+Mix"},
    {kNoShiftLayer, "Edit", "Project"},   {kShiftLayer, "Edit", "Shift+Project"},
    {kNoShiftLayer, "Trns", "Transport"}, {kShiftLayer, "Trns", "Shift+Transport"},
    {kNoShiftLayer, "Undo", "Undo"},      {kShiftLayer, "Undo", "Shift+Undo"},
    {kNoShiftLayer, "Punch", "Punch"},    {kShiftLayer, "Punch", "Shift+Punch"},
    {kNoShiftLayer, "Out", "User"},       {kShiftLayer, "Out", "Shift+User"},
    {kNoShiftLayer, "FS", "FootSwitch"},  {kShiftLayer, "FS", "Shift+FootSwitch"},
};

constexpr int32 kUserFunctionBindingReserved = 0;

template <std::size_t N>
void bindCommands(IHWRemotePage& page, const CommandBinding (&bindings)[N]) {
  for (const CommandBinding& b : bindings) {
    page.BindCommand(b.layer, b.element, b.category, b.command, b.flags);
  }
}

template <std::size_t N>
void bindValues(IHWRemotePage& page, const char* category, int32 channel,
                const ValueBinding (&bindings)[N]) {
  for (const ValueBinding& b : bindings) {
    // The layer is fixed, so no value binding made here reaches the Shift layer.
    page.BindValue(kNoShiftLayer, b.element, category, channel, b.value, b.flags);
  }
}

// A bank of kSelectionCount channels whose channel n is selected through the
// elements Select n and Select n LED (or their master counterparts).
void addSelectionBank(IHWRemotePage& page, const char* name, HWTarget target, bool master) {
  IHWRemoteBank* bank = page.AddBank("Fader", name, kSelectionCount, kBankChannel, target);
  // Without a bank only its own bindings are skipped; the caller carries on with the rest of the
  // page.
  if (bank == nullptr) {
    return;
  }
  // Numbering starts at 1 and includes kSelectionCount. Button and LED get the same path for a
  // given n, which ties both to the same channel's value.
  for (int32 n = 1; n <= kSelectionCount; ++n) {
    bank->BindChannelValue(kNoShiftLayer, selectElement(n, master)->name, selectValuePath(n));
    bank->BindChannelValue(kNoShiftLayer, selectLedElement(n, master)->name, selectValuePath(n));
  }
}

void addUserFunctionBank(IHWRemotePage& page) {
  // This bank carries functions instead of channels, hence a channel count of 0 and no target.
  IHWRemoteBank* bank = page.AddBank("Function", "User Function", 0, kBankChannel, nullptr);
  if (bank == nullptr) {
    return;
  }
  for (const UserFunctionBinding& b : kUserFunctionBindings) {
    bank->BindUserFunction(b.layer, b.element, b.function, kUserFunctionBindingReserved);
  }
}

void bindPage(IHWRemotePage& page) {
  // Both layers are added first because every binding below refers to one of them by name.
  page.AddLayer(kNoShiftLayer);
  page.AddLayer(kShiftLayer);
  bindCommands(page, kLayerSwitches);
  bindValues(page, "Transport", kTransportChannel, kTransportValues);
  bindCommands(page, kShiftTransportCommands);
  bindValues(page, "Mixer", kMixerChannel, kMixerValues);
  addSelectionBank(page, "Fader Bank", nullptr, false);
  addUserFunctionBank(page);
  // The host's target is taken as it comes: with none, the bank is added
  // without one, as the Fader Bank is.
  addSelectionBank(page, "Master Fader", page.GetTarget("Output", "Master"), true);
}

}  // namespace

void declareSurface(HWRemoteBase& device) {
  for (const Property& p : kProperties) {
    device.SetProperty(p.code, p.value);
  }
  device.DeclareUserFunctions(kUserFunctions, kUserFunctionCount);
  // The host numbers elements in declaration order from 0, so inserting or moving one shifts the
  // index of all that follow. The selection elements come after the fixed ones: with F fixed
  // elements, selection[i] gets index F + i.
  for (const HWElementDesc& element : kFixedElements) {
    device.DeclareElement(&element);
  }
  const HWElementDesc* selection = selectionElements();
  for (int32 i = 0; i < kSelectionElementCount; ++i) {
    device.DeclareElement(&selection[i]);
  }
  IHWRemotePage* page = device.GetPage(kPageName);
  if (page != nullptr) {
    bindPage(*page);
  }
  // Sent last, after every declaration, and also when the host returned no page.
  const Glidedeck::ShortMessage& done = Glidedeck::kEndOfDeclarationMessage;
  device.SendShortMessage(done.status, done.data1, done.data2);
}

}  // namespace Steinberg
