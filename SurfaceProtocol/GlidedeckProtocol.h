#pragma once
// The Glidedeck's MIDI protocol, the one place its numbers are defined: the
// short messages (buttons, LEDs, fader, encoder, mode messages), the display's
// system-exclusive messages, and the zone-and-port pairs.

#include "GlidedeckMessages.h"
#include "GlidedeckDisplay.h"
#include "GlidedeckZones.h"
