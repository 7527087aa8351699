// The periodic refresh: keeps the Punch, Loop, Output, RecReady, Write and
// Read LEDs and the strip selection in step with the host, and repeats Left
// and Right while they are held. Each LED is compared with what this
// surface's own LEDs show, so every surface shows its own host. It runs under
// the surface lock on the host's refresh thread, while the raw handler may
// change the same button state on the MIDI input thread.
#include <climits>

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

namespace {

namespace Led = Glidedeck::Led;
namespace P = PseudoCommand;

// Left and Right repeat at the first refresh more than this after the press,
// then at the first refresh more than the period after the previous step.
const DWORD kRepeatFirstDelayMs = 600;
const DWORD kRepeatPeriodMs = 100;

const DWORD kMappedRange = 0;

// A host flag as an LED value: anything but 0 is on.
BYTE LitBy(BOOL flag) { return flag != FALSE ? Glidedeck::kLedOn : Glidedeck::kLedOff; }

// A strip number the host gives as a float, as an index: negative values and
// NaN give 0, values beyond the range of a bank offset give its largest.
DWORD IndexFromHost(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= static_cast<float>(INT_MAX))
        return INT_MAX;
    return static_cast<DWORD>(value);
}

}  // namespace

HRESULT CGDSurface::OnRefreshSurface()
{
    CHostRef<IHostTransport> transport(m_pSurface, &CControlSurface::GetHostTransport);
    if (!transport)
        return transport.Result();
    // One of Punch and Loop per refresh: a change ends this refresh.
    HRESULT hr;
    if (RefreshTransportToggle(transport.Get(), kTransportFlagPunch, P::kPunch, Led::kPunch, &hr)
        || RefreshTransportToggle(transport.Get(), kTransportFlagLoop, HostCommand::kLoopToggle, Led::kLoop, &hr))
        return hr;

    CHostRef<IHostMixer> mixer = HostMixerOf(m_pSurface);
    if (!mixer)
        return mixer.Result();
    DWORD first = 0;
    DWORD stripType = kHostStripTracks;
    hr = RefreshSelection(mixer.Get(), &first, &stripType);
    if (FAILED(hr))
        return hr;

    if (!m_shown.armLedSynced.exchange(true)) {
        float armed = 0.0f;
        mixer->GetParamValue(stripType, first, kParamRecordArm, 0, &armed);
        hr = SendLed(Led::kRecReady, armed == 1.0f ? Glidedeck::kLedOn : Glidedeck::kLedOff);
        if (FAILED(hr))
            return hr;
    }

    // A read the host fails leaves its LED as it is; the repeat below needs
    // neither read, and only Read needs the mixer extension.
    BOOL writeOn = FALSE;
    const HRESULT writeRead = mixer->GetWriteEnable(stripType, first, kParamAllOfStrip, 0, &writeOn);
    hr = RefreshAutomationLed(writeRead, writeOn, P::kWrite, Led::kWrite);
    if (FAILED(hr))
        return hr;
    HRESULT result = S_OK;
    CHostRef<IHostMixerExt> mixerExt(m_pSurface, &CControlSurface::GetHostMixerExt);
    if (mixerExt) {
        BOOL readOn = FALSE;
        const HRESULT readRead = mixerExt->GetReadEnable(stripType, first, kParamAllOfStrip, 0, &readOn);
        hr = RefreshAutomationLed(readRead, readOn, P::kRead, Led::kRead);
        if (FAILED(hr))
            return hr;
    } else {
        result = mixerExt.Result();
    }

    hr = RepeatHeldSelection();
    return FAILED(hr) ? hr : result;
}

bool CGDSurface::RefreshTransportToggle(IHostTransport* transport, DWORD flag, DWORD key, BYTE led, HRESULT* result)
{
    BOOL on = FALSE;
    if (FAILED(transport->GetTransportFlag(flag, &on))) {
        *result = S_OK;
        return true;
    }
    std::atomic<BYTE>* shown = m_shown.LedState(key);
    const BYTE lit = LitBy(on);
    if (!shown || *shown == lit)
        return false;
    *shown = lit;
    *result = SendLed(led, lit);
    return true;
}

HRESULT CGDSurface::RefreshSelection(IHostMixer* mixer, DWORD* first, DWORD* stripType)
{
    DeviceButtonState& state = ButtonState();
    DWORD last = 0;
    HRESULT hr = m_pSurface->GetBankRange(kMappedRange, first, &last, stripType);
    if (FAILED(hr))
        return hr;
    const DWORD type = *stripType;

    // The WAI link: whichever of the surface's bank and the host's WAI
    // position moved, the other follows it.
    if (type == kHostStripTracks && IsLinkWai()) {
        float wai = 0.0f;
        hr = mixer->GetParamValue(kHostStripTracks, 0, kParamWaiPosition, 0, &wai);
        if (FAILED(hr))
            return hr;
        const DWORD selected = state.selectedTrack;
        if (wai == static_cast<float>(selected)) {
            if (selected != *first) {
                hr = mixer->SetParamValue(kHostStripTracks, 0, kParamWaiPosition, 0, static_cast<float>(*first),
                                          kTriggerButton);
                if (FAILED(hr))
                    return hr;
            }
        } else {
            *first = IndexFromHost(wai);
            state.selectedTrack = *first;
            hr = m_pSurface->SetBankRange(*first, type);
            if (FAILED(hr))
                return hr;
        }
    }

    // The selection follows the bank offset of the current container; one
    // left beyond the last strip moves the bank to the last strip. The
    // container's own type counts, so a container change made since the last
    // refresh is followed rather than undone.
    DWORD count = 0;
    hr = mixer->GetStripCount(type, &count);
    if (FAILED(hr))
        return hr;
    bool moveBank = false;
    {
        std::lock_guard<std::mutex> guard(state.selectionLock);
        std::atomic<DWORD>& selected = state.SelectedIndex(type);
        if (count == 0) {
            *first = 0;
        } else if (selected >= count) {
            *first = count - 1;
            moveBank = true;
        }
        selected = *first;
    }
    if (moveBank) {
        hr = m_pSurface->SetBankRange(*first, type);
        if (FAILED(hr))
            return hr;
    }

    // Output shows buses or mains; after a change of the strip type this
    // surface shows, or when the LED went dark on a reconnect.
    state.selectedStripType = type;
    const BYTE outputLit = type != kHostStripTracks ? Glidedeck::kLedOn : Glidedeck::kLedOff;
    std::atomic<BYTE>* output = m_shown.LedState(P::kOutput);
    if (m_shown.stripType.exchange(type) != type || (output && *output != outputLit)) {
        m_shown.armLedSynced = false;
        if (output)
            *output = outputLit;
        hr = SendLed(Led::kOutput, outputLit);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CGDSurface::RefreshAutomationLed(HRESULT read, BOOL enabled, DWORD key, BYTE led)
{
    std::atomic<BYTE>* shown = m_shown.LedState(key);
    const BYTE lit = LitBy(enabled);
    if (FAILED(read) || !shown || *shown == lit)
        return S_OK;
    *shown = lit;
    return SendLed(led, lit);
}

HRESULT CGDSurface::RepeatHeldSelection()
{
    DeviceButtonState& state = ButtonState();
    const struct {
        std::atomic<bool>& held;
        std::atomic<DWORD>& since;
        DWORD command;
        BYTE led;
    } sides[] = {
        {state.leftHeld, state.leftRepeatTime, P::kSelectPrevious, Led::kLeft},
        {state.rightHeld, state.rightRepeatTime, P::kSelectNext, Led::kRight},
    };
    DWORD repeated = 0;
    HRESULT hr = S_OK;
    {
        // Still held, and the LED lit, as one step under the MIDI output
        // lock, which the release takes to darken the LED: a release
        // meanwhile either ends the repeat before its LED or darkens it after.
        // The selection's host calls come after, without the lock. The time
        // is read once the lock is held: a press stores its time under the
        // same lock, and a press made while this waited for another sender's
        // word must not look older than now.
        CCritSecLock ledWord(m_pSurface->GetMidiOutLock());
        const DWORD now = CClock::GetTickCount();
        const DWORD wait = state.repeatFirstDelay ? kRepeatFirstDelayMs : kRepeatPeriodMs;
        for (const auto& side : sides) {
            if (side.held && now - side.since > wait) {
                side.since = now;
                state.repeatFirstDelay = false;
                repeated = side.command;
                hr = UpdateLed(side.command, Glidedeck::kButtonDown, side.led);
                break;
            }
        }
    }
    if (repeated == 0 || FAILED(hr))
        return hr;
    return MoveSelection(repeated);
}
