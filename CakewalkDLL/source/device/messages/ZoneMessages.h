#pragma once
// The device's messages in the surface's zone-and-port encoding: a zone
// select controller followed by a port value controller.
#include <windows.h>

#include "midi/MidiMsg.h"

// One zone's port values: B0 zoneController zone, then B0 portController value.
inline void ConfigureZonePair(CMidiMsg& msg, BYTE zoneController, BYTE zone, BYTE portController)
{
    msg.SetType(CMidiMsg::kPrefixedController);
    msg.SetPrefixController(zoneController);
    msg.SetPrefixValue(zone);
    msg.SetController(portController);
}

// Any zone's port values as one number, zone x 128 + port value: B0
// zoneController zone, then B0 portController value.
inline void ConfigureZonePortPair(CMidiMsg& msg, BYTE zoneController, BYTE portController)
{
    msg.SetType(CMidiMsg::kController14MsbFirst);
    msg.SetController(zoneController);
    msg.SetLsbController(portController);
}
