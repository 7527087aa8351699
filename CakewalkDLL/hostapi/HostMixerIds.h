#pragma once
// Numbers of the host's mixer that the plug-in passes on its mixer calls.
#include <windows.h>

// Strip types: the first number of every mixer call.
constexpr DWORD kHostStripTracks = 0;
constexpr DWORD kHostStripBuses = 4;
constexpr DWORD kHostStripMains = 5;

// Parameter ids.
constexpr DWORD kParamVolume = 0;
constexpr DWORD kParamPan = 1;
// Record arm with number 0; with number 1 the write-enable switch of all the
// strip's parameters.
constexpr DWORD kParamRecordArm = 5;
constexpr DWORD kParamNumberWriteAll = 1;
// On tracks, a switch that selects which other parameter ids the track has;
// read as set when above 0.5.
constexpr DWORD kParamTrackIdSetSwitch = 13;
// The name of one of a strip's inserts (number: the insert), read with
// GetParamName.
constexpr DWORD kParamInsertName = 26;
// The number of inserts of a strip (number 0), the number of parameters of
// an insert (number: the insert), and the value of an insert's parameter.
constexpr DWORD kParamInsertCount = 27;
constexpr DWORD kParamInsertParamCount = 28;
constexpr DWORD kParamInsertParam = 29;
// On track 0 (number 0): the position of the host's WAI indicator, a track
// number.
constexpr DWORD kParamWaiPosition = 18;
// Present on every strip of every type.
constexpr DWORD kParamAnyStrip = 56;
// All parameters of a strip at once; only with the write-enable calls.
constexpr DWORD kParamAllOfStrip = 0x7FFFFFFF;

// Triggers passed with a value: a continuous control that the host knows is
// held, a button or stepped control, a continuous control without a touch
// the host accepted.
constexpr DWORD kTriggerTouched = 0;
constexpr DWORD kTriggerButton = 1;
constexpr DWORD kTriggerUntouched = 2;

// The parameter number of an insert's parameter: the insert parameter's index
// in the high 16 bits, the insert's index in the low 16 bits.
constexpr DWORD InsertParamNumber(WORD insert, WORD insertParam)
{
    return (static_cast<DWORD>(insertParam) << 16) | insert;
}
constexpr WORD InsertOf(DWORD paramNumber) { return static_cast<WORD>(paramNumber & 0xFFFF); }
constexpr WORD InsertParamOf(DWORD paramNumber) { return static_cast<WORD>(paramNumber >> 16); }
