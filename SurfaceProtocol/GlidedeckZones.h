#pragma once
// The zone-and-port controller pairs the Cakewalk plug-in declares beside the
// button messages: a zone select followed by a port value.
//   in:  B0 0F zz, then B0 2F pv: pv = 40 + p when switch p (0 to 7) goes down, p when it comes up
//   out: B0 0C zz, then B0 2C pv: pv = 40 + p lights indicator p of the zone, p darkens it
// Read or written as one 14-bit pair, the two make zone x 128 + port value.
// Also here: the two plain controllers 72 and 73 the surface sends.

#include <cstdint>

#include "GlidedeckMessages.h"

namespace Glidedeck {

constexpr std::uint8_t kZoneSelectController = 0x0F;     // in
constexpr std::uint8_t kZonePortController = 0x2F;       // in
constexpr std::uint8_t kIndicatorZoneController = 0x0C;  // out; in as the strip's fader touch
constexpr std::uint8_t kIndicatorPortController = 0x2C;

constexpr std::uint8_t kSwitchDownBit = 0x40;

constexpr std::uint8_t SwitchDown(int p) { return static_cast<std::uint8_t>(kSwitchDownBit + p); }
constexpr std::uint8_t SwitchUp(int p) { return static_cast<std::uint8_t>(p); }
constexpr std::uint8_t IndicatorOn(int p) { return SwitchDown(p); }
constexpr std::uint8_t IndicatorOff(int p) { return SwitchUp(p); }

// The pair read or written as one number.
constexpr std::uint16_t ZonePortValue(std::uint8_t zone, std::uint8_t portValue) { return Join14(zone, portValue); }

// ---- Zones ---------------------------------------------------------------------

namespace Zone {
// Zones 0 to 7: the position buttons and indicators (14-bit pair), and zone i
// is strip i's zone switch, zone indicator and fader touch.
constexpr int kPositionCount = 8;
constexpr std::uint8_t Strip(int strip) { return static_cast<std::uint8_t>(strip); }
// Zone 8: the zone-shift switch and the keys that act with or without it.
constexpr std::uint8_t kShift = 8;
// Zone 9: the queries.
constexpr std::uint8_t kQuery = 9;
// Zone 10: banking and the function of the strip's RecReady button.
constexpr std::uint8_t kBank = 10;
// Zone 11: the function of the strip's zone switch.
constexpr std::uint8_t kSwitchFunction = 11;
// Zone 14: declared as an input, nothing bound to it.
constexpr std::uint8_t kUnbound = 14;
// Zone 15: go to the beginning, the end, the previous marker.
constexpr std::uint8_t kLocate = 15;
// Zone 27: go to the next marker.
constexpr std::uint8_t kNextMarker = 27;
}  // namespace Zone

// ---- Port values by zone ----------------------------------------------------------

namespace StripPort {
constexpr std::uint8_t kZoneSwitchToggle = 0x44;  // in: toggles the zone switch parameter
constexpr std::uint8_t kZoneSwitchOn = 0x44;      // out
constexpr std::uint8_t kZoneSwitchOff = 0x04;     // out
constexpr std::uint8_t kFaderTouched = 0x01;      // in, on 0C/2C
constexpr std::uint8_t kFaderReleased = 0x00;     // in, on 0C/2C
}  // namespace StripPort

// Out on the 14-bit pair 0C/2C, zones 0 to 7.
namespace PositionPort {
constexpr std::uint8_t kQueryCurrent = 0x41;
constexpr std::uint8_t kQueryAvailable = 0x51;  // also the paging positions
constexpr std::uint8_t kQueryUnavailable = 0x01;
constexpr std::uint8_t kPickerSelected = 0x41;
constexpr std::uint8_t kPickerOther = 0x01;
}  // namespace PositionPort

// In on the 14-bit pair 0F/2F, zones 0 to 7: a position button pressed. Only
// this port value chooses; any other is ignored.
namespace PositionInputPort {
constexpr std::uint8_t kPressed = 0x41;
}  // namespace PositionInputPort

// Out on 0C/2C of zones 9 and 8: the query indicators.
namespace QueryIndicatorPort {
constexpr std::uint8_t kQueryShown = 0x50;        // zone 9: some query is shown
constexpr std::uint8_t kNoQuery = 0x00;           // zone 9: no query is shown
constexpr std::uint8_t kTransportQueryOn = 0x47;  // zone 9
constexpr std::uint8_t kTransportQueryOff = 0x07;
constexpr std::uint8_t kLocatorQueryOn = 0x46;  // zone 9
constexpr std::uint8_t kLocatorQueryOff = 0x06;
constexpr std::uint8_t kContainerQueryOn = 0x47;  // zone 8
constexpr std::uint8_t kContainerQueryOff = 0x07;
}  // namespace QueryIndicatorPort

namespace ShiftZonePort {
constexpr std::uint8_t kShiftHeld = 0x40;
constexpr std::uint8_t kShiftReleased = 0x00;
constexpr std::uint8_t kUndo = 0x41;  // with zone shift: save
constexpr std::uint8_t kRedo = 0x42;
constexpr std::uint8_t kFineTweak = 0x43;  // with zone shift
constexpr std::uint8_t kFineTweakReleased = 0x03;
constexpr std::uint8_t kEncoderMode = 0x45;     // with zone shift: the choose-insert query
constexpr std::uint8_t kContainerQuery = 0x47;  // with zone shift
}  // namespace ShiftZonePort

namespace QueryZonePort {
constexpr std::uint8_t kQueryOff = 0x40;  // with zone shift: no query; without: exit the active query
constexpr std::uint8_t kMeterQuery = 0x45;
constexpr std::uint8_t kLocatorQuery = 0x46;
constexpr std::uint8_t kTransportQuery = 0x47;
}  // namespace QueryZonePort

namespace BankZonePort {
constexpr std::uint8_t kBankDown = 0x40;
constexpr std::uint8_t kBankUp = 0x41;
constexpr std::uint8_t kBankStepToggle = 0x42;  // steps of 1 or 8
// The RecReady button's functions 0 to 2: 44, 45, 46.
constexpr std::uint8_t RecReadyFunction(int function) { return SwitchDown(4 + function); }
}  // namespace BankZonePort

namespace SwitchFunctionZonePort {
// The zone switch's functions 0 to 3: 40 to 43.
constexpr std::uint8_t ZoneSwitchFunction(int function) { return SwitchDown(function); }
}  // namespace SwitchFunctionZonePort

namespace LocateZonePort {
constexpr std::uint8_t kGoBeginning = 0x40;
constexpr std::uint8_t kGoEnd = 0x41;
constexpr std::uint8_t kPreviousMarker = 0x44;
}  // namespace LocateZonePort

namespace NextMarkerZonePort {
constexpr std::uint8_t kNextMarker = 0x40;
}  // namespace NextMarkerZonePort

// ---- Controllers 72 and 73 (surface to host) -----------------------------------------

constexpr std::uint8_t kEncoderPageController = 72;      // B0 48 vv, a relative control
constexpr std::uint8_t kParameterChoiceController = 73;  // B0 49 01 toggles
constexpr std::uint8_t kParameterChoiceToggle = 0x01;

}  // namespace Glidedeck
