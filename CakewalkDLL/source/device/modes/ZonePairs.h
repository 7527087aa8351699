#pragma once
// The zone-and-port pairs the mode objects read and write: one zone's port
// values as a prefixed controller pair, or zone and port value together as
// one 14-bit pair (zone x 128 + port value).
#include "GlidedeckZones.h"
#include "midi/MidiMsg.h"

namespace zonepairs {

// B0 0F zone, then B0 2F port value: a switch of that zone.
inline void ConfigureZoneSwitch(CMidiMsg& msg, BYTE zone)
{
    msg.SetType(CMidiMsg::kPrefixedController);
    msg.SetPrefixController(Glidedeck::kZoneSelectController);
    msg.SetPrefixValue(zone);
    msg.SetController(Glidedeck::kZonePortController);
}

// B0 0C zone, then B0 2C port value: the indicators of that zone.
inline void ConfigureZoneIndicators(CMidiMsg& msg, BYTE zone)
{
    msg.SetType(CMidiMsg::kPrefixedController);
    msg.SetPrefixController(Glidedeck::kIndicatorZoneController);
    msg.SetPrefixValue(zone);
    msg.SetController(Glidedeck::kIndicatorPortController);
}

// B0 0F zone, B0 2F port value, read as one number.
inline void ConfigurePositionSwitches(CMidiMsg& msg)
{
    msg.SetType(CMidiMsg::kController14MsbFirst);
    msg.SetController(Glidedeck::kZoneSelectController);
    msg.SetLsbController(Glidedeck::kZonePortController);
}

// B0 0C zone, B0 2C port value, written as one number.
inline void ConfigurePositionIndicators(CMidiMsg& msg)
{
    msg.SetType(CMidiMsg::kController14MsbFirst);
    msg.SetController(Glidedeck::kIndicatorZoneController);
    msg.SetLsbController(Glidedeck::kIndicatorPortController);
}

// The zone of a 14-bit pair's value, and its port value.
constexpr DWORD kPortBits = 7;
constexpr DWORD kPortMask = 0x7F;
constexpr DWORD PairZone(DWORD value) { return value >> kPortBits; }
constexpr DWORD PairPort(DWORD value) { return value & kPortMask; }

}  // namespace zonepairs
