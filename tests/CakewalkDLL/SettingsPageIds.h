#pragma once
// The settings page's controls as dialog 105 numbers them.
namespace settings_page {

constexpr int kUserCombo = 206;
constexpr int kProjCombo = 207;
constexpr int kShiftMixCombo = 208;
constexpr int kShiftProjCombo = 209;
constexpr int kShiftTrnsCombo = 210;
constexpr int kLinkWaiCheck = 211;
// User, Proj, Shift + Mix, Shift + Proj, Shift + Trns.
constexpr int kCombos[] = {kUserCombo, kProjCombo, kShiftMixCombo, kShiftProjCombo, kShiftTrnsCombo};
// The rows of the command-name table that each combo box lists.
constexpr int kCommandRows = 197;

}  // namespace settings_page
