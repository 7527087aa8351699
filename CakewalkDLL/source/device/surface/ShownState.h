#pragma once
// What one device surface's LEDs show of its host, kept by that surface: each
// refresh and transport poll compares with what its own surface showed, so
// two surfaces on two hosts each light their own LEDs from their own host.
// Connecting a surface starts its own anew and leaves every other surface's
// alone. The tables' keys and modes (ButtonTables.h) and the button state
// (ButtonState.h) stay shared by the process.
//
// The raw handler writes it on the host's MIDI input thread, the refresh on
// the host's refresh thread: every value is atomic.
#include <windows.h>

#include <array>
#include <atomic>

#include "HostMixerIds.h"
#include "surface/ButtonTables.h"
#include "transport/Transport.h"

struct DeviceShownState {
    // By LED-state row: 0 dark, 1 lit (a toggle's state, a momentary LED's
    // press).
    std::array<std::atomic<BYTE>, kLedRowCount> ledRows{};
    // The transport status on the Stop, Play and Record LEDs.
    std::atomic<DWORD> transportStatus{CTransport::kStopped};
    // The host strip type the Output LED shows.
    std::atomic<DWORD> stripType{kHostStripTracks};
    // The RecReady LED was set from the host since the strip type changed.
    std::atomic<bool> armLedSynced{false};

    // As the surface's LEDs are when it has just come: every row dark, the
    // transport stopped, tracks shown, the RecReady LED not yet set.
    void Restart();
    // This surface's state of the first LED-state row with key, or null.
    std::atomic<BYTE>* LedState(DWORD key);
    // This surface's state of one row of the table.
    std::atomic<BYTE>& StateOf(const LedRow& row);
};
