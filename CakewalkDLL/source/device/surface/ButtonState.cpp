/*
 * Holds the one process-wide button state and clears its held flags, leaving the selection,
 * automation flag and press times untouched.
 */
#include "surface/ButtonState.h"

namespace {

DeviceButtonState g_buttonState;

}  // namespace

DeviceButtonState& ButtonState() { return g_buttonState; }

void DeviceButtonState::ReleaseHeldButtons()
{
    shiftLatched = false;
    stopHeld = false;
    bankHeld = false;
    leftHeld = false;
    rightHeld = false;
    repeatFirstDelay = false;
}
