#include "strip/GDStrip.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "GlidedeckProtocol.h"
#include "HostMixerIds.h"
#include "messages/DisplayMessages.h"
#include "messages/ZoneMessages.h"
#include "mixer/MixParamBool.h"
#include "mixer/MixParamBoolEx.h"
#include "states/DeviceStates.h"
#include "strip/GDFaderParam.h"
#include "strip/GDRotaryParam.h"
#include "surface/ControlSurface.h"
#include "surface/HostRef.h"

namespace {

using namespace Glidedeck;

// The name field in insert mode when the encoder has no insert parameter.
const char kNoInsertName[] = "NoFx ";

// Inserts and their parameters reach the host as 16-bit numbers.
constexpr long long kLastInsertNumber = 0xFFFF;

// The strip's three buttons toggle on each press (value 01; the release, 00,
// is ignored); their LEDs take 01 on and 00 off.
constexpr DWORD kPress = kButtonDown;

template <class Param, class... Args>
HRESULT Create(std::unique_ptr<Param>& param, Args&&... args)
{
    param.reset(new (std::nothrow) Param(std::forward<Args>(args)...));
    return param ? S_OK : E_OUTOFMEMORY;
}

void ConfigureNote(CMidiMsg& msg, BYTE note)
{
    msg.SetType(CMidiMsg::kPolyPressure);
    msg.SetNote(note);
}

// The parameters whose binding a state decides, besides the container, the
// encoder mode and the fine-tweak display, which decide them all.
enum StripPart : unsigned {
    kArmPart = 1u << 0,
    kZoneSwitchPart = 1u << 1,
    kEncoderPart = 1u << 2,
};
struct BindingState {
    DWORD id;
    unsigned parts;
};
constexpr BindingState kBindingStates[] = {
    {DeviceState::kRecReadyFunction, kArmPart},
    {DeviceState::kZoneSwitchFunction, kZoneSwitchPart},
    {DeviceState::kTrackEncoderPage, kZoneSwitchPart | kEncoderPart},
    {DeviceState::kBusEncoderPage, kZoneSwitchPart | kEncoderPart},
    {DeviceState::kParamChoice, kEncoderPart},
    {DeviceState::kMeterMode, kEncoderPart},
    // In insert mode the encoder drives the selected strip's insert.
    {DeviceState::kSelectedTrack, kEncoderPart},
    {DeviceState::kSelectedBus, kEncoderPart},
    {DeviceState::kSelectedMains, kEncoderPart},
    {DeviceState::kSelectedInsert, kEncoderPart},
    {DeviceState::kFirstInsertParam, kEncoderPart},
};

unsigned PartsDecidedBy(DWORD stateId)
{
    for (const BindingState& state : kBindingStates)
        if (state.id == stateId)
            return state.parts;
    return 0;
}

// Copies a text and its terminating zero into a caller's buffer of *length
// bytes, cut to fit.
void CopyName(const char* name, char* buffer, DWORD* length)
{
    if (!buffer || !length || *length == 0)
        return;
    const size_t room = *length - 1;
    const size_t count = std::min(std::strlen(name), room);
    std::memcpy(buffer, name, count);
    buffer[count] = '\0';
}

}  // namespace

CGDStrip::CGDStrip(DWORD stripIndex, CControlSurface* surface)
    : CMixStrip(stripIndex, surface),
      m_faderMsg(surface),
      m_encoderMsg(surface),
      m_zoneSwitchMsg(surface),
      m_zoneLedMsg(surface),
      m_nameMsg(surface),
      m_muteButtonMsg(surface),
      m_muteLedMsg(surface),
      m_soloButtonMsg(surface),
      m_soloLedMsg(surface),
      m_armButtonMsg(surface),
      m_armLedMsg(surface)
{
}

CGDStrip::~CGDStrip()
{
    // Each parameter leaves its messages; the messages go after them.
    m_fader.reset();
    m_mute.reset();
    m_solo.reset();
    m_zoneSwitch.reset();
    m_arm.reset();
    m_encoder.reset();
}

HRESULT CGDStrip::Build()
{
    ConfigureMessages();
    const HRESULT created = CreateParams();
    if (FAILED(created))
        return created;
    ConfigureNameMsg();
    SetNameMsg(&m_nameMsg);
    // The container's subscription binds every parameter and shows the name.
    Subscribe(DeviceState::kContainer);
    Subscribe(DeviceState::kActiveQuery);
    Subscribe(DeviceState::kFineTweakDisplay);
    Subscribe(DeviceState::kEncoderMode);
    for (const BindingState& state : kBindingStates)
        Subscribe(state.id);
    m_followsBindingStates = true;
    return S_OK;
}

void CGDStrip::ConfigureMessages()
{
    const int strip = static_cast<int>(GetStripIndex());
    m_faderMsg.SetType(CMidiMsg::kController14MsbFirst);
    m_faderMsg.SetController(FaderMsbController(strip));
    m_faderMsg.SetLsbController(FaderLsbController(strip));
    m_encoderMsg.SetType(CMidiMsg::kPitchBend);
    ConfigureZoneSwitch(m_zoneSwitchMsg, Zone::Strip(strip));
    ConfigureZoneIndicators(m_zoneLedMsg, Zone::Strip(strip));
    ConfigureNote(m_muteButtonMsg, Button::kMute);
    ConfigureNote(m_muteLedMsg, Led::kMute);
    ConfigureNote(m_soloButtonMsg, Button::kSolo);
    ConfigureNote(m_soloLedMsg, Led::kSolo);
    ConfigureNote(m_armButtonMsg, Button::kRecReady);
    ConfigureNote(m_armLedMsg, Led::kRecReady);
}

HRESULT CGDStrip::CreateParams()
{
    CControlSurface* surface = GetSurface();
    // The fader is its own feedback; the zone LED pair reports its touch (01)
    // and release (00).
    HRESULT hr = Create(m_fader, surface, &m_faderMsg, &m_faderMsg, &m_zoneLedMsg, StripPort::kFaderTouched,
                        &m_zoneLedMsg, StripPort::kFaderReleased);
    if (FAILED(hr))
        return hr;
    AddParam(m_fader.get());

    // Each zone switch message toggles; the zone LED pair shows on and off.
    hr = Create(m_zoneSwitch, surface, &m_zoneSwitchMsg, StripPort::kZoneSwitchToggle, StripPort::kZoneSwitchToggle,
                &m_zoneLedMsg, StripPort::kZoneSwitchOn, &m_zoneLedMsg, StripPort::kZoneSwitchOff);
    if (FAILED(hr))
        return hr;
    m_zoneSwitch->SetEnabled(FALSE);
    AddParam(m_zoneSwitch.get());

    hr = Create(m_mute, surface, &m_muteButtonMsg, kPress, kPress, &m_muteLedMsg, kLedOn, &m_muteLedMsg, kLedOff);
    if (FAILED(hr))
        return hr;
    AddParam(m_mute.get());

    hr = Create(m_solo, surface, &m_soloButtonMsg, kPress, kPress, &m_soloLedMsg, kLedOn, &m_soloLedMsg, kLedOff);
    if (FAILED(hr))
        return hr;
    AddParam(m_solo.get());

    hr = Create(m_arm, surface, &m_armButtonMsg, kPress, kPress, &m_armLedMsg, kLedOn, &m_armLedMsg, kLedOff);
    if (FAILED(hr))
        return hr;
    AddParam(m_arm.get());

    // The encoder has no feedback and no touch; its ring is its own.
    hr = Create(m_encoder, surface, GetStripIndex(), &m_encoderMsg, nullptr, nullptr, 0, nullptr, 0);
    if (FAILED(hr))
        return hr;
    m_encoder->SetMode(CMidiMsgListener::kAccelerated);
    AddParam(m_encoder.get());
    return S_OK;
}

void CGDStrip::ConfigureNameMsg()
{
    ConfigureTextField(m_nameMsg, StripNameField(static_cast<int>(GetStripIndex())));
    m_nameMsg.SetReservedTail(kStripNameReservedTail);
}

HRESULT CGDStrip::OnStateChange(DWORD stateId, int)
{
    switch (stateId) {
    case DeviceState::kContainer:
    case DeviceState::kEncoderMode:
    case DeviceState::kFineTweakDisplay:
        ShowName();
        RebindParams();
        break;
    case DeviceState::kActiveQuery: ShowName(); break;
    default:
        if (m_followsBindingStates)
            RebindParts(PartsDecidedBy(stateId));
        break;
    }
    return S_OK;
}

void CGDStrip::RebindParts(unsigned parts)
{
    if (parts == 0)
        return;
    CCritSecLock lock(BindLock());
    if (parts & kArmPart)
        RebindArm();
    if (parts & kZoneSwitchPart)
        RebindZoneSwitch();
    if (parts & kEncoderPart)
        RebindEncoder();
}

void CGDStrip::ShowName()
{
    // Sent even when unchanged: whoever owned the display may have written
    // over the field.
    m_nameMsg.ResetLastSent();
    UpdateNameDisplay();
}

void CGDStrip::UpdateNameDisplay()
{
    if (State(DeviceState::kActiveQuery) == 0 && State(DeviceState::kFineTweakDisplay) == 0)
        CMixStrip::UpdateNameDisplay();
}

HRESULT CGDStrip::GetStripName(char* buffer, DWORD* length)
{
    if (State(DeviceState::kEncoderMode) == kEncoderInsertParams)
        return GetInsertParamName(buffer, length);
    const HRESULT hr = CMixStrip::GetStripName(buffer, length);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CGDStrip::GetInsertParamName(char* buffer, DWORD* length)
{
    const InsertParam insertParam = SelectedInsertParam();
    if (CheckInsertParam(insertParam) == S_OK) {
        auto mixer = HostMixerOf(GetSurface());
        if (mixer) {
            const HRESULT hr =
                mixer->GetParamName(GetStripType(), insertParam.stripNumber, kParamInsertParam,
                                    InsertParamNumber(insertParam.insert, insertParam.param), buffer, length);
            return FAILED(hr) ? hr : S_OK;
        }
    }
    CopyName(kNoInsertName, buffer, length);
    return S_OK;
}

CGDStrip::InsertParam CGDStrip::SelectedInsertParam()
{
    CControlSurface* surface = GetSurface();
    InsertParam insertParam;
    insertParam.stripType = surface->GetHostStripType(kStateGroup);
    insertParam.stripNumber = static_cast<DWORD>(surface->GetSelectedStrip(kStateGroup));
    // A loaded selection is stored as it came until it is applied again and
    // may hold any int: summed in 64 bits, and a number outside the host's
    // 16 bits, below 0 as past 65535, becomes the last, which names nothing,
    // rather than being cut or kept to a number that exists.
    const auto inHostRange = [](long long number) {
        return static_cast<WORD>(number < 0 || number > kLastInsertNumber ? kLastInsertNumber : number);
    };
    insertParam.insert = inHostRange(State(DeviceState::kSelectedInsert));
    insertParam.param = inHostRange(static_cast<long long>(State(DeviceState::kFirstInsertParam)) + GetStripIndex());
    return insertParam;
}

HRESULT CGDStrip::CheckInsertParam(const InsertParam& insertParam)
{
    if (!m_encoder)
        return E_UNEXPECTED;
    return m_encoder->CheckInsertParam(insertParam.stripType, insertParam.stripNumber, insertParam.insert,
                                       insertParam.param);
}
