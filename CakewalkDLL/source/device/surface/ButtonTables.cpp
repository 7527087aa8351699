/*
 * Turns a button number into a command and a command into its LED behaviour, using two fixed
 * tables. The raw handler finds the button's row first and takes its shift command when Shift is
 * latched and that command is not 0, otherwise the plain one. The LED logic then looks up that
 * command, not the button, in the second table. Shift + Loop thus runs 151 and finds a momentary
 * row, while Loop alone runs 217 and finds a toggle, both on the Loop LED.
 */
#include "surface/ButtonTables.h"

#include "GlidedeckProtocol.h"
#include "surface/DeviceCommands.h"

namespace {

namespace B = Glidedeck::Button;
namespace L = Glidedeck::Led;
namespace H = HostCommand;
namespace P = PseudoCommand;

// The commands of the user buttons start at 0 and are copied from the
// settings (GDSurfaceSettings.cpp). The footswitch has no LED of its own:
// LED 0, so connect and disconnect switch LED 0 off twice.
ButtonTable g_buttons = {{
    {B::kOut, L::kOut, {H::kNone}, {H::kNextMarker}},
    {B::kPunch, L::kPunch, {P::kPunch}, {H::kPreviousMarker}},
    {B::kShift, L::kShift, {H::kNone}, {H::kNone}},
    {B::kRewind, L::kRewind, {P::kRewind}, {H::kGoBeginning}},
    {B::kForward, L::kForward, {P::kForward}, {H::kGoEnd}},
    {B::kStop, L::kStop, {H::kNone}, {H::kNone}},
    {B::kPlay, L::kPlay, {H::kNone}, {H::kNone}},
    {B::kRecord, L::kRecord, {H::kNone}, {H::kNone}},
    {B::kMix, L::kMix, {H::kConsole}, {H::kNone}},
    {B::kEdit, L::kEdit, {H::kNone}, {H::kNone}},
    {B::kTrns, L::kTrns, {H::kShowTransport}, {H::kNone}},
    {B::kUndo, L::kUndo, {H::kUndo}, {H::kRedo}},
    {B::kLoop, L::kLoop, {H::kLoopToggle}, {H::kInsertMarker}},
    {B::kLeft, L::kLeft, {P::kSelectPrevious}, {H::kNone}},
    {B::kBank, L::kBank, {P::kBank}, {H::kNone}},
    {B::kRight, L::kRight, {P::kSelectNext}, {H::kNone}},
    {B::kOutput, L::kOutput, {P::kOutput}, {H::kNone}},
    {B::kRead, L::kRead, {P::kRead}, {H::kNone}},
    {B::kWrite, L::kWrite, {P::kWrite}, {H::kNone}},
    {B::kTouch, L::kTouch, {H::kNone}, {H::kNone}},
    {B::kOff, L::kOff, {P::kOff}, {H::kNone}},
    {B::kFaderTouch, L::kTouch, {P::kFaderTouch}, {H::kNone}},
    {B::kRecReady, L::kRecReady, {H::kNone}, {H::kNone}},
    {B::kSolo, L::kSolo, {H::kNone}, {H::kNone}},
    {B::kMute, L::kMute, {H::kNone}, {H::kNone}},
    {B::kFootswitch, L::kRecord, {H::kNone}, {H::kNone}},
}};

// Rows 24 to 28 are the user buttons' rows: their keys start at 0 and are
// copied from the settings.
LedStateTable g_ledStates = {{
    {{H::kTransportStop}, kToggleLed},
    {{H::kTransportPlay}, kToggleLed},
    {{H::kTransportRecord}, kToggleLed},
    {{P::kRewind}, kMomentaryLed},
    {{H::kGoBeginning}, kMomentaryLed},
    {{P::kForward}, kMomentaryLed},
    {{H::kGoEnd}, kMomentaryLed},
    {{P::kPunch}, kToggleLed},
    {{H::kPreviousMarker}, kMomentaryLed},
    {{H::kNextMarker}, kMomentaryLed},
    {{H::kLoopToggle}, kToggleLed},
    {{H::kInsertMarker}, kMomentaryLed},
    {{H::kConsole}, kMomentaryLed},
    {{H::kShowTransport}, kMomentaryLed},
    {{H::kUndo}, kMomentaryLed},
    {{H::kRedo}, kMomentaryLed},
    {{P::kSelectPrevious}, kMomentaryLed},
    {{P::kBank}, kMomentaryLed},
    {{P::kSelectNext}, kMomentaryLed},
    {{P::kOutput}, kToggleLed},
    {{P::kRead}, kToggleLed},
    {{P::kWrite}, kToggleLed},
    {{P::kOff}, kToggleLed},
    {{P::kFaderTouch}, kMomentaryLed},
    {{H::kNone}, kMomentaryLed},
    {{H::kNone}, kMomentaryLed},
    {{H::kNone}, kMomentaryLed},
    {{H::kNone}, kMomentaryLed},
    {{H::kNone}, kMomentaryLed},
}};

}  // namespace

ButtonTable& Buttons() { return g_buttons; }

// The order of these rows matters: the user rows are known by position, from kFirstUserLedRow on,
// so a row added before them must move that constant too.
LedStateTable& LedStates() { return g_ledStates; }

// The pointer stays valid for the life of the process because the table never grows, but the row's
// commands can change between two reads.
ButtonRow* FindButtonRow(BYTE button)
{
    for (ButtonRow& row : g_buttons)
        if (row.button == button)
            return &row;
    return nullptr;
}

LedRow* FindLedRow(DWORD key)
{
    // Keys need not be unique, and the lowest row wins. A user button set to 217 shares the Loop
    // toggle in row 10, not its own row. Key 0 matches the first user row without a command, so
    // callers rule out kNone beforehand.
    for (LedRow& row : g_ledStates)
        if (row.key.load() == key)
            return &row;
    return nullptr;
}
