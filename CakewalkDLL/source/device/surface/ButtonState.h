#pragma once
// The device's process-wide button state: held buttons, the Shift latch, the
// selection the Read, Write and RecReady LEDs and the WAI link act on, and the
// automation-enabled flag. One copy per process, shared by every device
// surface. What each surface's LEDs show of its host is that surface's own
// (ShownState.h).
//
// The raw handler writes it on the host's MIDI input thread without the
// surface lock; the refresh reads and writes it under the surface lock on the
// refresh thread. Single values are atomic; a compound update of the
// selection (read an index, step it, store it) holds selectionLock, which is
// taken alone, for a moment, never across a host call (docs/architecture.md).
#include <windows.h>

#include <atomic>
#include <mutex>

#include "HostMixerIds.h"
#include "common/ReadyMutex.h"

struct DeviceButtonState {
    std::atomic<bool> shiftLatched{false};
    std::atomic<DWORD> shiftPressTime{0};  // tick count at the press that latched Shift
    std::atomic<bool> stopHeld{false};
    std::atomic<bool> bankHeld{false};
    std::atomic<bool> leftHeld{false};
    std::atomic<bool> rightHeld{false};
    std::atomic<DWORD> leftRepeatTime{0};  // the press or the last repeat
    std::atomic<DWORD> rightRepeatTime{0};
    std::atomic<bool> repeatFirstDelay{false};  // the next repeat waits the long first delay
    std::atomic<DWORD> selectedStripType{kHostStripTracks};
    std::atomic<DWORD> selectedTrack{0};
    std::atomic<DWORD> selectedBus{0};
    std::atomic<bool> automationEnabled{true};

    CReadyMutex selectionLock;

    // Forgets every held button and the Shift latch: a release that did not
    // come before the connection ended never comes.
    void ReleaseHeldButtons();

    // The selected index of a host strip type: the track's for tracks, the
    // bus's for any other type.
    std::atomic<DWORD>& SelectedIndex(DWORD stripType)
    {
        return stripType == kHostStripTracks ? selectedTrack : selectedBus;
    }
};

DeviceButtonState& ButtonState();
