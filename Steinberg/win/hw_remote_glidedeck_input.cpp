// The device's input handler, output handler and idle call.

#include <cstring>

#include "GlidedeckProtocol.h"
#include "glidedeck_elements.h"
#include "glidedeck_state.h"
#include "hw_remote_glidedeck.h"
#include "tick_count.h"

namespace Steinberg {
namespace {

namespace Led = Glidedeck::Led;

// A release within this time of the press leaves Shift or Bank latched; a
// longer hold makes the button momentary.
constexpr uint32 kLatchWindowMs = 250;

// The mode message goes out at most once per this time, while the host keeps calling.
constexpr uint32 kModeMessageIntervalMs = 1000;

// Left and Right step by this many channels while Bank is held or latched.
constexpr int32 kBankStep = 8;

// The encoder: the host's information record of the element says in its
// fifth word how it takes the value. The words and the values are the host's.
constexpr int kEncoderModeWord = 4;
constexpr int32 kEncoderTakesSevenBits = 64;
constexpr int32 kEncoderThreshold = 1000;
constexpr int32 kEncoderAboveThreshold = 65;
constexpr int32 kEncoderAtOrBelowThreshold = 128;

// Buttons whose LEDs the host does not drive: the device echoes their state.
struct EchoedButton {
  int32 element;
  uint8 led;
};

constexpr EchoedButton kEchoedButtons[] = {
    {Element::kPunch, Led::kPunch},      {Element::kOut, Led::kOut},   {Element::kMix, Led::kMix},
    {Element::kEdit, Led::kEdit},        {Element::kTrns, Led::kTrns}, {Element::kUndo, Led::kUndo},
    {Element::kFaderTouch, Led::kTouch},
};

const EchoedButton* echoedButton(int32 element) {
  for (const EchoedButton& b : kEchoedButtons) {
    if (b.element == element) {
      return &b;
    }
  }
  return nullptr;
}

// Shift and Bank: a press is taken unless the button is already on; a release
// is taken unless it comes within the latch window of the last accepted press
// of either button. Returns whether the event was taken; `held` is then the
// button's new state.
bool latch(int32& held, int32 value, uint32 now) {
  GlidedeckState& state = glidedeckState();
  if (value != 0) {
    if (held != 0) {
      return false;
    }
    held = value;
    state.pressTime = now;
    return true;
  }
  if (now - state.pressTime <= kLatchWindowMs) {
    return false;
  }
  held = 0;
  return true;
}

bool startsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The decimal number at the start of `text`, at most `length` characters of
// it; 0 when there is none. Saturates instead of overflowing.
int32 leadingNumber(const char* text, std::size_t length) {
  constexpr int32 kLargest = 0x7FFFFFFF;
  int32 number = 0;
  for (std::size_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
    int32 digit = text[i] - '0';
    number = number > (kLargest - digit) / 10 ? kLargest : number * 10 + digit;
  }
  return number;
}

}  // namespace

void PLUGIN_API HWRemoteGlidedeck::OnElementInput(int32 index, int32 value, HWInfoContext context) {
  if (host() == nullptr) {
    return;
  }
  GlidedeckState& state = glidedeckState();
  if (const EchoedButton* echoed = echoedButton(index)) {
    setLed(echoed->led, value);
    pass(index, value);
    return;
  }
  switch (index) {
    case Element::kEncoder:
      pass(index, encoderValue(value, context));
      return;
    case Element::kShift:
      if (latch(state.shiftHeld, value, tickCount())) {
        setLed(Led::kShift, state.shiftHeld);
        pass(index, state.shiftHeld);
      }
      return;
    case Element::kBank:
      if (latch(state.bankHeld, value, tickCount())) {
        setLed(Led::kBank, state.bankHeld);
      }
      return;
    case Element::kStop:
      state.stopHeld = value;
      pass(index, value);
      return;
    case Element::kRewind:
      // With Stop held, Rewind returns to zero, on press and release alike.
      if (state.stopHeld != 0) {
        pass(Element::kZero, 1);
      } else {
        pass(index, value);
      }
      return;
    case Element::kOutput:
      if (value != 0) {
        toggleMasterMode();
        pass(index, value);
      }
      return;
    case Element::kLeft:
    case Element::kRight:
      setLed(index == Element::kLeft ? Led::kLeft : Led::kRight, value);
      if (value != 0) {
        step(index == Element::kRight);
      }
      return;
    case Element::kOff:
      if (value != 0) {
        state.offState = state.offState != 0 ? 0 : 1;
        setLed(Led::kOff, state.offState);
      }
      return;
    default:
      pass(index, value);
      return;
  }
}

void PLUGIN_API HWRemoteGlidedeck::OnElementOutput(const HWElementDesc* element, int32 a,
                                                   int32 value) {
  if (host() == nullptr || element == nullptr) {
    return;
  }
  const char* name = element->name;
  if (name == nullptr) {
    HWRemoteBase::OnElementOutput(element, a, value);
  } else if (startsWith(name, "Fader")) {
    // The motor takes the host's 0 to 16383 on a scale of about ten bits.
    HWRemoteBase::OnElementOutput(element, a, value / Glidedeck::kHostFaderDivisor);
  } else if (startsWith(name, "Select")) {
    if (value != 0) {
      followSelection(name, false);
    }
  } else if (startsWith(name, "MasterSel")) {
    if (value != 0) {
      followSelection(name, true);
    }
  } else {
    HWRemoteBase::OnElementOutput(element, a, value);
  }
}

void PLUGIN_API HWRemoteGlidedeck::OnIdle() {
  if (host() == nullptr) {
    return;
  }
  GlidedeckState& state = glidedeckState();
  const uint32 now = tickCount();
  // Unsigned difference: right across the tick count's wrap.
  if (now - state.lastModeMessage > kModeMessageIntervalMs) {
    state.lastModeMessage = now;
    const Glidedeck::ShortMessage& mode = Glidedeck::kModeMessage;
    SendShortMessage(mode.status, mode.data1, mode.data2);
  }
}

void HWRemoteGlidedeck::setLed(int32 led, int32 value) {
  SendShortMessage(Glidedeck::kStatusKeyPressure, led, value);
}

void HWRemoteGlidedeck::toggleMasterMode() {
  GlidedeckState& state = glidedeckState();
  state.masterMode = !state.masterMode;
  setLed(Led::kOutput, state.masterMode ? 1 : 0);
  if (state.masterMode) {
    SelectMaster(state.masterSelection);
  } else {
    SelectTrack(state.trackSelection);
  }
}

// The selection moves by the host's answer (the output handler), not here, so
// several steps before the host answers all start from the same channel.
void HWRemoteGlidedeck::step(bool right) {
  const GlidedeckState& state = glidedeckState();
  const int32 by = state.bankHeld != 0 ? kBankStep : 1;
  const int32 from = state.masterMode ? state.masterSelection : state.trackSelection;
  int32 to;
  if (right) {
    // Beyond the last channel nothing is selected.
    if (from > kSelectionCount - by) {
      return;
    }
    to = from + by;
  } else {
    to = from <= by ? 1 : from - by;
  }
  select(to, state.masterMode);
}

int32 HWRemoteGlidedeck::encoderValue(int32 value, HWInfoContext context) {
  HWElementInfo info{};
  GetElementInfo(Element::kEncoder, &info, context);
  if (info.words[kEncoderModeWord] == kEncoderTakesSevenBits) {
    return value / Glidedeck::kMsbWeight;
  }
  return value > kEncoderThreshold ? kEncoderAboveThreshold : kEncoderAtOrBelowThreshold;
}

void HWRemoteGlidedeck::followSelection(const char* name, bool master) {
  GlidedeckState& state = glidedeckState();
  if (state.masterMode != master) {
    state.masterMode = master;
    setLed(Led::kOutput, master ? 1 : 0);
  }
  // Only the LED elements' names are longer than "Select 200" or
  // "MasterSel 200": "Select 5 LED" stores 5.
  constexpr std::size_t kMostDigits = 3;
  constexpr std::size_t kLedSuffixLength = 4;  // " LED"
  const std::size_t prefixLength = std::strlen(master ? "MasterSel " : "Select ");
  const std::size_t length = std::strlen(name);
  if (length <= prefixLength + kMostDigits) {
    return;
  }
  const char* number = name + prefixLength;
  std::size_t numberLength = length - prefixLength;
  if (numberLength > kLedSuffixLength) {
    numberLength -= kLedSuffixLength;
  }
  (master ? state.masterSelection : state.trackSelection) = leadingNumber(number, numberLength);
}

}  // namespace Steinberg
