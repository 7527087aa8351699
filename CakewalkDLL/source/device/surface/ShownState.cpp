/*
 * Resets and looks up what one surface's LEDs show, indexed in step with the shared LED-state
 * table.
 */
#include "surface/ShownState.h"

void DeviceShownState::Restart()
{
    for (std::atomic<BYTE>& row : ledRows)
        row = 0;
    transportStatus = CTransport::kStopped;
    stripType = kHostStripTracks;
    armLedSynced = false;
}

std::atomic<BYTE>* DeviceShownState::LedState(DWORD key)
{
    const LedRow* row = FindLedRow(key);
    return row ? &StateOf(*row) : nullptr;
}

// Pointer subtraction gives the index, so row must be an element of LedStates(), not a copy.
std::atomic<BYTE>& DeviceShownState::StateOf(const LedRow& row) { return ledRows[&row - LedStates().data()]; }
