#pragma once
// The device's numbered states beyond the container states of
// state/ContainerStates.h: their ids (all in state group 0) and bounds.
#include <windows.h>

#include "state/ContainerStates.h"

namespace DeviceState {
constexpr DWORD kContainer = kContainerState;
constexpr DWORD kSelectedInsert = 9;
constexpr DWORD kInsertParamOffset = 10;
constexpr DWORD kBankStep = 12;  // 1 steps by 1, 0 by 8
constexpr DWORD kRecReadyFunction = 13;
constexpr DWORD kZoneSwitchFunction = 14;
constexpr DWORD kZoneShift = 15;  // 1 normal, 0 while zone 8 switch 0 is held
constexpr DWORD kTrackEncoderPage = 16;
constexpr DWORD kBusEncoderPage = 17;
constexpr DWORD kParameterChoice = 18;
constexpr DWORD kActiveQuery = 19;
constexpr DWORD kEncoderMode = 20;
constexpr DWORD kFineTweak = 21;
constexpr DWORD kMeterMode = 22;

// The user-button settings the property page stores.
constexpr DWORD kMappingsSet = 1000;
constexpr DWORD kUserCommand = 1001;
constexpr DWORD kProjCommand = 1002;
constexpr DWORD kShiftMixCommand = 1003;
constexpr DWORD kShiftProjCommand = 1004;
constexpr DWORD kShiftTrnsCommand = 1005;
constexpr DWORD kLinkWai = 1006;  // link the host's WAI indicator and the track selection
constexpr DWORD kFirstSetting = kMappingsSet;
constexpr DWORD kLastSetting = kLinkWai;
constexpr int kSettingMax = 25000;  // only bounds what is stored

constexpr int kZoneShiftOff = 1;
constexpr int kNoQuery = 0;
constexpr int kEncoderPageMax = 10;
}  // namespace DeviceState

// Query ids, the values of the active-query state.
namespace Query {
constexpr int kTransport = 1;
constexpr int kLocator = 2;
constexpr int kChooseInsert = 3;
constexpr int kContainer = 4;
constexpr int kMeter = 5;
}  // namespace Query
