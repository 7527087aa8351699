#pragma once
// The numbered states of the Glidedeck's device layer, all in state group 0:
// the ids under which the surface declares them and the device's objects
// read them, and the values that carry a meaning of their own.
#include <windows.h>

#include <algorithm>

#include "state/ContainerStates.h"

namespace DeviceState {

// The container (0 tracks, 1 buses, 2 mains) and, per container, the bank
// offset (the first strip shown) and the selected strip.
constexpr DWORD kContainer = kContainerState;
constexpr DWORD kTrackBankOffset = kTrackBankOffsetState;
constexpr DWORD kSelectedTrack = kTrackSelectedStripState;
constexpr DWORD kBusBankOffset = kBusBankOffsetState;
constexpr DWORD kSelectedBus = kBusSelectedStripState;
constexpr DWORD kMainsBankOffset = kMainsBankOffsetState;
constexpr DWORD kSelectedMains = kMainsSelectedStripState;
// The insert of the selected strip, and the first of its parameters shown.
constexpr DWORD kSelectedInsert = 9;
constexpr DWORD kFirstInsertParam = 10;
// Bank moves: 1 steps by 1, 0 by 8.
constexpr DWORD kBankStep = 12;
// What the strip's RecReady button and its zone switch drive.
constexpr DWORD kRecReadyFunction = 13;
constexpr DWORD kZoneSwitchFunction = 14;
// 1 normally, 0 while zone 8's switch 0 is held.
constexpr DWORD kZoneShift = 15;
// The encoder page for tracks and for buses.
constexpr DWORD kTrackEncoderPage = 16;
constexpr DWORD kBusEncoderPage = 17;
// Which parameter the encoder pages choose.
constexpr DWORD kParamChoice = 18;
// 0 none, 1 transport, 2 locator, 3 choose insert, 4 container, 5 meter.
constexpr DWORD kActiveQuery = 19;
// 0 the encoder drives mixer parameters, 1 insert parameters.
constexpr DWORD kEncoderMode = 20;
// Non-zero while the fine-tweak display owns the display line.
constexpr DWORD kFineTweakDisplay = 21;
// 1 while the encoder shows the meter; only with the host's meter capability.
constexpr DWORD kMeterMode = 22;
// The user-button settings: mappings stored (0 or 1), the host commands of
// the five user buttons, and the link between the host's WAI indicator and
// the track selection.
constexpr DWORD kUserMappingsStored = 1000;
constexpr DWORD kUserCommand = 1001;
constexpr DWORD kProjCommand = 1002;
constexpr DWORD kShiftMixCommand = 1003;
constexpr DWORD kShiftProjCommand = 1004;
constexpr DWORD kShiftTrnsCommand = 1005;
constexpr DWORD kWaiLink = 1006;

}  // namespace DeviceState

// The encoder pages of tracks and buses run from 0 (pan) to 10. A page
// loaded from the saved states is stored as it was, so that saving again
// keeps it; whoever uses a page takes it through BoundedEncoderPage.
constexpr int kLastEncoderPage = 10;
constexpr int BoundedEncoderPage(int stored) { return std::clamp(stored, 0, kLastEncoderPage); }

// Values of the encoder mode state.
enum EncoderMode : int { kEncoderMixerParams = 0, kEncoderInsertParams = 1 };

// Values of the RecReady function state that drive something: the strip's
// record arm, or the write enable of all its parameters (1 drives nothing).
enum RecReadyFunction : int { kRecReadyArm = 0, kRecReadyWriteAll = 2 };

// The host's meter capability, asked of its identity interface: 0 answers
// present.
constexpr DWORD kMeterCapability = 3;
