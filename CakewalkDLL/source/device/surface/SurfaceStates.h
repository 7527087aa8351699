#pragma once
// What the surface's declaration gives the device states beyond their ids
// (states/DeviceStates.h): the bounds and first values it declares them with,
// and the queries that the active-query state names.
#include "states/DeviceStates.h"

namespace DeviceState {
constexpr DWORD kFirstSetting = kUserMappingsStored;
constexpr DWORD kLastSetting = kWaiLink;
constexpr int kSettingMax = 25000;  // only bounds what is stored
constexpr int kZoneShiftOff = 1;
constexpr int kNoQuery = 0;
constexpr int kFineTweakShown = 2;
}  // namespace DeviceState

// The values of the active-query state.
namespace Query {
constexpr int kTransport = 1;
constexpr int kLocator = 2;
constexpr int kChooseInsert = 3;
constexpr int kContainer = 4;
constexpr int kMeter = 5;
}  // namespace Query
