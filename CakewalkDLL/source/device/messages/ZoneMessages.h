#pragma once
// The device's messages in the surface's zone-and-port encoding: a zone
// select controller followed by a port value controller, B0 0F/2F for the
// surface's switches and B0 0C/2C for its indicators.
#include <windows.h>

#include "GlidedeckZones.h"
#include "midi/MidiMsg.h"

// B0 0F zone, then B0 2F port value: the switches of one zone.
inline void ConfigureZoneSwitch(CMidiMsg& msg, BYTE zone)
{
    msg.SetType(CMidiMsg::kPrefixedController);
    msg.SetPrefixController(Glidedeck::kZoneSelectController);
    msg.SetPrefixValue(zone);
    msg.SetController(Glidedeck::kZonePortController);
}

// B0 0C zone, then B0 2C port value: the indicators of one zone.
inline void ConfigureZoneIndicators(CMidiMsg& msg, BYTE zone)
{
    msg.SetType(CMidiMsg::kPrefixedController);
    msg.SetPrefixController(Glidedeck::kIndicatorZoneController);
    msg.SetPrefixValue(zone);
    msg.SetController(Glidedeck::kIndicatorPortController);
}

// B0 0F zone, B0 2F port value, read as one number: zone x 128 + port value.
inline void ConfigurePositionSwitches(CMidiMsg& msg)
{
    msg.SetType(CMidiMsg::kController14MsbFirst);
    msg.SetController(Glidedeck::kZoneSelectController);
    msg.SetLsbController(Glidedeck::kZonePortController);
}

// B0 0C zone, B0 2C port value, written as one number: zone x 128 + port value.
inline void ConfigurePositionIndicators(CMidiMsg& msg)
{
    msg.SetType(CMidiMsg::kController14MsbFirst);
    msg.SetController(Glidedeck::kIndicatorZoneController);
    msg.SetLsbController(Glidedeck::kIndicatorPortController);
}

// The zone, and the port value, of a pair read as one number.
constexpr DWORD kPairPortBits = 7;
constexpr DWORD kPairPortMask = 0x7F;
constexpr DWORD PairZone(DWORD value) { return value >> kPairPortBits; }
constexpr DWORD PairPort(DWORD value) { return value & kPairPortMask; }
