#include "surface/ButtonState.h"

namespace {

DeviceButtonState g_buttonState;

}  // namespace

DeviceButtonState& ButtonState() { return g_buttonState; }
