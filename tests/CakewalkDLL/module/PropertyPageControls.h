#pragma once
// The settings page's controls as dialog 105 numbers them, and checks and a
// screenshot of a page window of the built library.
#include <windows.h>

namespace module_test {

constexpr int kUserCombo = 206;
constexpr int kProjCombo = 207;
constexpr int kShiftMixCombo = 208;
constexpr int kShiftProjCombo = 209;
constexpr int kShiftTrnsCombo = 210;
constexpr int kLinkWaiCheck = 211;
// User, Proj, Shift + Mix, Shift + Proj, Shift + Trns.
constexpr int kCombos[] = {kUserCombo, kProjCombo, kShiftMixCombo, kShiftProjCombo, kShiftTrnsCombo};

// Each combo box holds the command-name table's 197 rows in table order,
// with each row's command id as its item data.
void ExpectCommandRows(HWND page);

// Lets the page paint, then writes what it shows to
// screenshots/<name>.png in the build tree.
void SavePageScreenshot(HWND page, const char* name);

}  // namespace module_test
