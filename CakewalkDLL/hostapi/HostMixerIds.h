#pragma once
// Numbers of the host's mixer that the plug-in passes on its mixer calls.
#include <windows.h>

// Strip types: the first number of every mixer call.
constexpr DWORD kHostStripTracks = 0;
constexpr DWORD kHostStripBuses = 4;
constexpr DWORD kHostStripMains = 5;

// Parameter ids.
// On tracks, a switch that selects which other parameter ids the track has;
// read as set when above 0.5.
constexpr DWORD kParamTrackIdSetSwitch = 13;
