// The device surface around its declaration: the connect and disconnect
// sequences, the status text the host shows and the transport LEDs.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "GlidedeckProtocol.h"
#include "state/StateShifter.h"
#include "surface/ButtonState.h"
#include "surface/ButtonTables.h"
#include "surface/ControlSurface.h"
#include "surface/DeviceCommands.h"
#include "surface/SurfaceStates.h"
#include "surface/GDSurface.h"
#include "transport/Transport.h"

namespace {

const char kClosingLine[] = "     ---- SONAR Session Closed ----     ";
const size_t kStatusTextSize = 64;
const WORD kMappedGroup = 0;

}  // namespace

HRESULT CGDSurface::OnConnect()
{
    // The surface goes dark below: what its LEDs showed of its host is shown
    // again by the refreshes that follow. Other surfaces keep what theirs show.
    m_shown.Restart();
    DeviceButtonState& state = ButtonState();
    // Nothing is held on a surface that has just come: no Left or Right
    // repeats, no Bank step, no Shift latched behind a dark LED.
    state.ReleaseHeldButtons();
    // The automation-enabled flag outlives connections; its Off row and LED
    // show it again below.
    const bool automationOff = !state.automationEnabled;
    if (std::atomic<BYTE>* off = m_shown.LedState(PseudoCommand::kOff))
        *off = automationOff ? 1 : 0;

    if (m_activeQuery)
        m_activeQuery->SetValue(DeviceState::kNoQuery);
    HRESULT hr = SendShort(Glidedeck::kModeMessage.Word());
    if (FAILED(hr))
        return hr;
    for (const ButtonRow& row : Buttons()) {
        hr = SendLed(row.led, Glidedeck::kLedOff);
        if (FAILED(hr))
            return hr;
    }
    hr = SendLed(Glidedeck::Led::kStop, Glidedeck::kLedOn);
    if (FAILED(hr) || !automationOff)
        return hr;
    return SendLed(Glidedeck::Led::kOff, Glidedeck::kLedOn);
}

HRESULT CGDSurface::OnDisconnect()
{
    // A fader held now is never released by the surface: it is released
    // here, while the host's interfaces are still held, so the host does not
    // keep the parameter touched and the next connection starts untouched.
    if (m_stripBank)
        m_stripBank->EndTouches();
    if (m_activeQuery)
        m_activeQuery->SetValue(DeviceState::kNoQuery);
    // Every disconnect ends with the closing line, also when the last text
    // sent was this very line.
    m_displayLineMsg.ResetLastSent();
    m_displayLineMsg.SendText(static_cast<DWORD>(std::strlen(kClosingLine)), kClosingLine);
    HRESULT hr;
    for (const ButtonRow& row : Buttons()) {
        hr = SendLed(row.led, Glidedeck::kLedOff);
        if (FAILED(hr))
            return hr;
    }
    // The fader pair goes out whole, whatever a strip sends meanwhile, and is
    // the connection's last word: the output closes before the lock is given
    // up, so a sender that waits for it sends nothing.
    CCritSecLock whole(m_pSurface->GetMidiOutLock());
    for (const Glidedeck::ShortMessage& msg : Glidedeck::FaderMessages(0)) {
        hr = SendShort(msg.Word());
        if (FAILED(hr))
            break;
    }
    m_pSurface->CloseMidiOut();
    return hr;
}

void CGDSurface::GetStatusText(char* text)
{
    const char* word;
    switch (m_pSurface->GetHostStripType(kMappedGroup)) {
    case kHostStripTracks: word = "Track "; break;
    case kHostStripBuses: word = "Bus "; break;
    case kHostStripMains: word = "Mains "; break;
    default: word = ""; break;
    }
    // In 64 bits: a loaded offset is stored as it came until the next flush
    // brings it into its range, and may be the largest int.
    const std::int64_t first = std::int64_t{m_pSurface->GetBankOffset(kMappedGroup)} + 1;
    std::snprintf(text, kStatusTextSize, "%s%" PRId64 " ", word, first);
}

HRESULT CGDSurface::SetTransportLedState(DWORD status)
{
    DWORD key;
    BYTE led;
    switch (status) {
    case CTransport::kStopped: key = HostCommand::kTransportStop, led = Glidedeck::Led::kStop; break;
    case CTransport::kPlaying: key = HostCommand::kTransportPlay, led = Glidedeck::Led::kPlay; break;
    case CTransport::kRecording: key = HostCommand::kTransportRecord, led = Glidedeck::Led::kRecord; break;
    default: return S_OK;
    }
    if (m_shown.transportStatus.exchange(status) == status)
        return S_OK;
    if (std::atomic<BYTE>* shown = m_shown.LedState(key))
        *shown = 1;
    const HRESULT hr = SendLed(led, Glidedeck::kLedOn);
    if (FAILED(hr))
        return hr;
    return UpdateTransportLeds(key);
}
