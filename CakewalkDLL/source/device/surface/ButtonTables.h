#pragma once
// The device's two process-wide tables, shared by every device surface of the
// process and never reset by connecting or disconnecting.
//   The button table gives, per button, its LED, the command it runs and the
//   command it runs while Shift is latched.
//   The LED-state table keeps, per command, whether its LED is momentary or a
//   toggle; whether it is lit is each surface's own (ShownState.h).
// The raw handler reads them on the host's MIDI input thread, the refresh on
// its refresh thread and the settings on the property page's thread: every
// field that changes is an atomic value.
#include <windows.h>

#include <array>
#include <atomic>

struct ButtonRow {
    BYTE button;
    BYTE led;
    std::atomic<DWORD> command;       // 0: none
    std::atomic<DWORD> shiftCommand;  // while Shift is latched, when not 0
};

enum LedMode : BYTE { kMomentaryLed = 0, kToggleLed = 1 };

struct LedRow {
    std::atomic<DWORD> key;  // the command whose LED this is
    LedMode mode;
};

constexpr int kButtonRowCount = 26;
constexpr int kLedRowCount = 29;
// Rows 24 to 28: the user buttons' rows, keyed by the stored commands.
constexpr int kFirstUserLedRow = 24;
using ButtonTable = std::array<ButtonRow, kButtonRowCount>;
using LedStateTable = std::array<LedRow, kLedRowCount>;

ButtonTable& Buttons();
LedStateTable& LedStates();

// The row of a button number, or null for a button the table does not have.
ButtonRow* FindButtonRow(BYTE button);
// The first row with the key, or null.
LedRow* FindLedRow(DWORD key);
