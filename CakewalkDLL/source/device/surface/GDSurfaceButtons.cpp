// The raw button handler and the LED logic: most buttons are read from the
// raw MIDI input through the button table, before the input router sees the
// message.
#include <iterator>

#include "GlidedeckProtocol.h"
#include "HostTransportIds.h"
#include "common/CritSec.h"
#include "surface/ButtonState.h"
#include "surface/ButtonTables.h"
#include "surface/ControlSurface.h"
#include "surface/DeviceCommands.h"
#include "surface/GDSurface.h"
#include "surface/HostRef.h"
#include "timer/Clock.h"
#include "transport/Transport.h"

namespace {

namespace Button = Glidedeck::Button;
namespace H = HostCommand;
namespace P = PseudoCommand;

// A Shift release this soon after the press that latched it keeps the latch.
const DWORD kShiftTapMs = 250;

const BYTE kSystemStatus = 0xF0;  // clock, active sensing and the rest: no buttons
const DWORD kPressed = Glidedeck::kButtonDown;
const DWORD kReleased = Glidedeck::kButtonUp;

bool IsTransportKey(DWORD key)
{
    return key == H::kTransportStop || key == H::kTransportPlay || key == H::kTransportRecord;
}

// The strip buttons are read by the strip's own messages.
bool IsStripButton(BYTE button)
{
    return button == Button::kRecReady || button == Button::kSolo || button == Button::kMute;
}

HRESULT OnlyFailure(HRESULT hr) { return FAILED(hr) ? hr : S_OK; }

}  // namespace

HRESULT CGDSurface::OnRawMidiMsg(DWORD shortMsg)
{
    const Glidedeck::ShortMessage msg = Glidedeck::ShortMessage::FromWord(shortMsg);
    if (msg.status == Glidedeck::kStatusController || msg.status == Glidedeck::kStatusPitchBend
        || msg.status >= kSystemStatus)
        return S_OK;
    const BYTE button = msg.data1;
    const DWORD value = msg.data2;
    DeviceButtonState& state = ButtonState();

    if (button == Button::kShift) {
        const HRESULT hr = HandleShift(value);
        if (FAILED(hr))
            return hr;
    } else if (button == Button::kStop) {
        state.stopHeld = value == kPressed;
    }
    const ButtonRow* row = FindButtonRow(button);
    if (!row || IsStripButton(button))
        return S_OK;

    DWORD command;
    if (button == Button::kRewind && state.stopHeld) {
        command = H::kGoBeginning;
    } else {
        const DWORD shifted = row->shiftCommand;
        command = state.shiftLatched && shifted != H::kNone ? shifted : row->command.load();
        switch (command) {
        case P::kSelectPrevious:
        case P::kSelectNext: {
            const bool left = command == P::kSelectPrevious;
            std::atomic<bool>& held = left ? state.leftHeld : state.rightHeld;
            if (value == kReleased) {
                // The refresh's repeat tests the button and lights the LED
                // under this lock too, so this release's dark LED is the
                // last word for it. A release only darkens the LED: no host
                // call but the MIDI output is made under the lock.
                CCritSecLock ledWord(m_pSurface->GetMidiOutLock());
                held = false;
                state.repeatFirstDelay = false;
                return OnlyFailure(StepSelection(command, value, row->led));
            }
            if (value == kPressed) {
                // Held, its time and the first delay change together for the
                // refresh's repeat, which reads them and the time under this
                // lock.
                CCritSecLock repeatState(m_pSurface->GetMidiOutLock());
                held = true;
                (left ? state.leftRepeatTime : state.rightRepeatTime) = CClock::GetTickCount();
                state.repeatFirstDelay = true;
            }
            return OnlyFailure(StepSelection(command, value, row->led));
        }
        case P::kBank:
        case P::kOutput: return OnlyFailure(StepSelection(command, value, row->led));
        case P::kRead:
        case P::kWrite:
        case P::kOff: return OnlyFailure(ToggleAutomation(command, value, row->led));
        case P::kFaderTouch: return OnlyFailure(UpdateTouchLed(command, value, row->led));
        case P::kPunch: return OnlyFailure(TogglePunch(command, value, row->led));
        default: break;
        }
    }

    CHostRef<IHostCommands> commands(m_pSurface, &CControlSurface::GetHostCommands);
    if (!commands)
        return commands.Result();
    // The status this surface shows, which its own host's polls set.
    const DWORD status = m_shown.transportStatus;
    const bool shifted = state.shiftLatched;
    HRESULT hr = S_OK;
    if (button == Button::kFootswitch && value == kPressed) {
        const DWORD run = status != CTransport::kStopped ? H::kTransportStop
                          : shifted                      ? H::kTransportRecord
                                                         : H::kTransportPlay;
        hr = commands->RunCommand(run);
        if (FAILED(hr))
            return hr;
    }
    // Rewind and Forward stop playback while held and start it again on
    // their release.
    if (status == CTransport::kPlaying && !shifted && P::IsWind(command)) {
        hr = commands->RunCommand(value == kPressed ? H::kTransportStop : H::kTransportPlay);
        if (FAILED(hr))
            return hr;
    }
    const bool locate = command == H::kGoBeginning || command == H::kGoEnd;
    if (value == kPressed && !P::IsWind(command) && command != H::kNone
        && !(locate && status == CTransport::kPlaying)) {
        hr = commands->RunCommand(command);
        if (FAILED(hr))
            return hr;
    }
    if (command != H::kNone && !IsTransportKey(command))
        return OnlyFailure(UpdateLed(command, value, row->led));
    return S_OK;
}

HRESULT CGDSurface::HandleShift(DWORD value)
{
    DeviceButtonState& state = ButtonState();
    const DWORD now = CClock::GetTickCount();
    if (value == kReleased) {
        if (now - state.shiftPressTime <= kShiftTapMs)
            return S_OK;
        state.shiftLatched = false;
        return SendLed(Glidedeck::Led::kShift, Glidedeck::kLedOff);
    }
    if (state.shiftLatched) {
        state.shiftLatched = false;
        return SendLed(Glidedeck::Led::kShift, Glidedeck::kLedOff);
    }
    state.shiftLatched = true;
    state.shiftPressTime = now;
    return SendLed(Glidedeck::Led::kShift, Glidedeck::kLedOn);
}

HRESULT CGDSurface::UpdateLed(DWORD key, DWORD value, BYTE led)
{
    const LedRow* row = FindLedRow(key);
    if (!row)
        return S_OK;
    std::atomic<BYTE>& state = m_shown.StateOf(*row);
    if (row->mode == kMomentaryLed) {
        if (value == kReleased) {
            state = 0;
            return CanClearLed(key) ? SendLed(led, Glidedeck::kLedOff) : S_OK;
        }
        if (value == kPressed) {
            state = 1;
            return SendLed(led, Glidedeck::kLedOn);
        }
        return S_OK;
    }
    if (value != kPressed)
        return S_OK;
    const BYTE lit = state.fetch_xor(1) ^ 1;
    const HRESULT hr = SendLed(led, lit);
    if (FAILED(hr) || !IsTransportKey(key))
        return hr;
    return UpdateTransportLeds(key);
}

HRESULT CGDSurface::UpdateTransportLeds(DWORD key)
{
    namespace Led = Glidedeck::Led;
    // The LED-state rows and LEDs the key changes, in order.
    struct Change {
        DWORD row;
        BYTE state;
        BYTE led;
        BYTE lit;
    };
    static const Change stopped[] = {{H::kTransportPlay, 0, Led::kPlay, 0}, {H::kTransportRecord, 0, Led::kRecord, 0}};
    static const Change playing[] = {{H::kTransportStop, 0, Led::kStop, 0}};
    // Recording lights Play without setting its row.
    static const Change recording[] = {{H::kTransportStop, 0, Led::kStop, 0}, {H::kTransportPlay, 0, Led::kPlay, 1}};
    const Change* begin;
    const Change* end;
    switch (key) {
    case H::kTransportStop: begin = std::begin(stopped), end = std::end(stopped); break;
    case H::kTransportPlay: begin = std::begin(playing), end = std::end(playing); break;
    case H::kTransportRecord: begin = std::begin(recording), end = std::end(recording); break;
    default: return S_OK;
    }
    for (const Change* change = begin; change != end; ++change) {
        if (std::atomic<BYTE>* state = m_shown.LedState(change->row))
            *state = change->state;
        const HRESULT hr = SendLed(change->led, change->lit);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

bool CGDSurface::CanClearLed(DWORD key)
{
    // Loop and Punch share their LEDs with Shift + Loop and Shift + Punch.
    DWORD sharedToggle;
    if (key == H::kInsertMarker)
        sharedToggle = H::kLoopToggle;
    else if (key == H::kPreviousMarker)
        sharedToggle = P::kPunch;
    else
        return true;
    const std::atomic<BYTE>* state = m_shown.LedState(sharedToggle);
    return !state || *state == 0;
}

HRESULT CGDSurface::ToggleAutomation(DWORD command, DWORD value, BYTE led)
{
    DeviceButtonState& state = ButtonState();
    std::atomic<BYTE>* row = m_shown.LedState(command);
    // The flag is the process's: Off on any surface toggles it from what it
    // is, whatever this surface's Off LED last showed.
    if (command == P::kOff && value == kPressed && row)
        *row = state.automationEnabled ? 0 : 1;
    const HRESULT hr = UpdateLed(command, value, led);
    if (value != kPressed)
        return hr;
    const BOOL on = row && *row != 0;
    // The flag follows its row, whether the LED could be shown or not: no
    // refresh would bring them together again.
    if (command == P::kOff) {
        state.automationEnabled = !on;
        return hr;
    }
    if (FAILED(hr))
        return hr;
    const DWORD stripType = state.selectedStripType;
    const DWORD strip = state.SelectedIndex(stripType);
    if (command == P::kWrite) {
        CHostRef<IHostMixer> mixer = HostMixerOf(m_pSurface);
        if (!mixer)
            return mixer.Result();
        return mixer->SetWriteEnable(stripType, strip, kParamAllOfStrip, 0, on);
    }
    CHostRef<IHostMixerExt> mixerExt(m_pSurface, &CControlSurface::GetHostMixerExt);
    if (!mixerExt)
        return mixerExt.Result();
    return mixerExt->SetReadEnable(stripType, strip, kParamAllOfStrip, 0, on);
}

HRESULT CGDSurface::UpdateTouchLed(DWORD command, DWORD value, BYTE led)
{
    // The touch keeps its own row: the Write row shows write automation only.
    if (std::atomic<BYTE>* touch = m_shown.LedState(command))
        *touch = value != kReleased ? 1 : 0;
    const std::atomic<BYTE>* write = m_shown.LedState(P::kWrite);
    if (!ButtonState().automationEnabled || !write || *write == 0)
        return S_OK;
    return SendLed(led, value != kReleased ? Glidedeck::kLedOn : Glidedeck::kLedOff);
}

HRESULT CGDSurface::TogglePunch(DWORD /*command*/, DWORD value, BYTE led)
{
    if (value != kPressed)
        return S_OK;
    HRESULT hr = UpdateLed(P::kPunch, kPressed, led);
    if (FAILED(hr))
        return hr;
    CHostRef<IHostTransport> transport(m_pSurface, &CControlSurface::GetHostTransport);
    if (!transport)
        return transport.Result();
    const std::atomic<BYTE>* punch = m_shown.LedState(P::kPunch);
    return transport->SetTransportFlag(kTransportFlagPunch, punch && *punch != 0);
}

HRESULT CGDSurface::SendShort(DWORD word) { return m_pSurface->MidiOutShortMsg(word); }

HRESULT CGDSurface::SendLed(BYTE led, BYTE value) { return SendShort(Glidedeck::LedMessage(led, value).Word()); }
