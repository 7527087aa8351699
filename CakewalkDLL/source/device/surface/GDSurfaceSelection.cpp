// Left, Right, Bank and Output: the strip selection that Read, Write, the
// RecReady LED and the WAI link act on, and the surface's bank that follows
// it.
#include "GlidedeckProtocol.h"
#include "surface/ButtonState.h"
#include "surface/ControlSurface.h"
#include "surface/DeviceCommands.h"
#include "surface/GDSurface.h"
#include "surface/HostRef.h"

namespace {

namespace P = PseudoCommand;

const int kStep = 1;
const int kBankStep = 8;  // while Bank is held

}  // namespace

HRESULT CGDSurface::StepSelection(DWORD command, DWORD value, BYTE led)
{
    DeviceButtonState& state = ButtonState();
    if (command == P::kBank) {
        state.bankHeld = value == Glidedeck::kButtonDown;
        const HRESULT hr = UpdateLed(command, value, led);
        return FAILED(hr) ? hr : S_OK;
    }
    HRESULT hr = UpdateLed(command, value, led);
    if (FAILED(hr))
        return hr;
    // Any other value than a release acts as a press.
    if (value == Glidedeck::kButtonUp)
        return S_OK;
    return MoveSelection(command);
}

HRESULT CGDSurface::MoveSelection(DWORD command)
{
    DeviceButtonState& state = ButtonState();
    CHostRef<IHostMixer> mixer = HostMixerOf(m_pSurface);
    if (!mixer)
        return mixer.Result();

    int step = state.bankHeld ? kBankStep : kStep;
    DWORD stripType;
    if (command == P::kOutput) {
        std::lock_guard<std::mutex> guard(state.selectionLock);
        step = 0;
        stripType = state.selectedStripType == kHostStripTracks ? kHostStripBuses : kHostStripTracks;
        state.selectedStripType = stripType;
        // The Output LED shows the new type already; the RecReady LED shows
        // the new strip at the next refresh.
        m_shown.stripType = stripType;
        m_shown.armLedSynced = false;
    } else {
        if (command == P::kSelectPrevious)
            step = -step;
        stripType = state.selectedStripType;
    }

    DWORD count = 0;
    HRESULT hr = mixer->GetStripCount(stripType, &count);
    if (FAILED(hr))
        return hr;
    const DWORD index = StepSelectedIndex(stripType, step, count);
    // No strip of the type: nothing to move the bank to.
    if (count == 0)
        return S_OK;
    hr = m_pSurface->SetBankRange(index, stripType);
    if (FAILED(hr))
        return hr;
    if (stripType == kHostStripTracks && IsLinkWai()) {
        hr = mixer->SetParamValue(kHostStripTracks, 0, kParamWaiPosition, 0, static_cast<float>(index), kTriggerButton);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

DWORD CGDSurface::StepSelectedIndex(DWORD stripType, int step, DWORD count)
{
    DeviceButtonState& state = ButtonState();
    std::lock_guard<std::mutex> guard(state.selectionLock);
    std::atomic<DWORD>& selected = state.SelectedIndex(stripType);
    const long long moved = static_cast<long long>(selected.load()) + step;
    DWORD index;
    if (count == 0 || moved < 0)
        index = 0;
    else if (moved >= static_cast<long long>(count))
        index = count - 1;
    else
        index = static_cast<DWORD>(moved);
    selected = index;
    return index;
}
