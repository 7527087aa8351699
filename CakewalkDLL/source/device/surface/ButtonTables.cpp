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
    {{H::kTransportStop}, kToggleLed, {0}},
    {{H::kTransportPlay}, kToggleLed, {0}},
    {{H::kTransportRecord}, kToggleLed, {0}},
    {{P::kRewind}, kMomentaryLed, {0}},
    {{H::kGoBeginning}, kMomentaryLed, {0}},
    {{P::kForward}, kMomentaryLed, {0}},
    {{H::kGoEnd}, kMomentaryLed, {0}},
    {{P::kPunch}, kToggleLed, {0}},
    {{H::kPreviousMarker}, kMomentaryLed, {0}},
    {{H::kNextMarker}, kMomentaryLed, {0}},
    {{H::kLoopToggle}, kToggleLed, {0}},
    {{H::kInsertMarker}, kMomentaryLed, {0}},
    {{H::kConsole}, kMomentaryLed, {0}},
    {{H::kShowTransport}, kMomentaryLed, {0}},
    {{H::kUndo}, kMomentaryLed, {0}},
    {{H::kRedo}, kMomentaryLed, {0}},
    {{P::kSelectPrevious}, kMomentaryLed, {0}},
    {{P::kBank}, kMomentaryLed, {0}},
    {{P::kSelectNext}, kMomentaryLed, {0}},
    {{P::kOutput}, kToggleLed, {0}},
    {{P::kRead}, kToggleLed, {0}},
    {{P::kWrite}, kToggleLed, {0}},
    {{P::kOff}, kToggleLed, {0}},
    {{P::kFaderTouch}, kMomentaryLed, {0}},
    {{H::kNone}, kMomentaryLed, {0}},
    {{H::kNone}, kMomentaryLed, {0}},
    {{H::kNone}, kMomentaryLed, {0}},
    {{H::kNone}, kMomentaryLed, {0}},
    {{H::kNone}, kMomentaryLed, {0}},
}};

}  // namespace

ButtonTable& Buttons() { return g_buttons; }

LedStateTable& LedStates() { return g_ledStates; }

ButtonRow* FindButtonRow(BYTE button)
{
    for (ButtonRow& row : g_buttons)
        if (row.button == button)
            return &row;
    return nullptr;
}

LedRow* FindLedRow(DWORD key)
{
    for (LedRow& row : g_ledStates)
        if (row.key.load() == key)
            return &row;
    return nullptr;
}
