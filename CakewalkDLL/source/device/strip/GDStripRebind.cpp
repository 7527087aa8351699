// How each of the strip's parameters follows the device's states: which host
// parameter it binds, whether it is enabled, how often it refreshes, and the
// encoder's ring mode.
#include "strip/GDStrip.h"

#include <iterator>

#include "GlidedeckDisplay.h"
#include "HostMixerIds.h"
#include "mixer/MixParamBool.h"
#include "mixer/MixParamBoolEx.h"
#include "states/DeviceStates.h"
#include "strip/GDFaderParam.h"
#include "strip/GDRotaryParam.h"
#include "strip/StripParamIds.h"
#include "surface/ControlSurface.h"
#include "surface/HostRef.h"

namespace {

using Glidedeck::kRingModeLevel;
using Glidedeck::kRingModeMeter;
using Glidedeck::kRingModePan;

// Refresh dividers: every host refresh, or the odd or even ones only.
constexpr DWORD kRefreshAlways = 0;
constexpr DWORD kRefreshOddCounts = 1;
constexpr DWORD kRefreshEvenCounts = 2;

// What the zone switch drives, by the zone switch function state: the host
// parameter, whether its number is the encoder page's, and whether it exists
// on tracks only (on buses the switch is then disabled).
struct ZoneSwitchBinding {
    DWORD paramId;
    bool numberedByPage;
    bool tracksOnly;
};
const ZoneSwitchBinding kZoneSwitchBindings[] = {
    {7, false, true},
    {19, true, false},
    {23, true, false},
    {36, false, true},
};

// Encoder pages: 0 is pan; page p from 1 on drives number p - 1 of the page
// parameters. The zone switch's page numbers start one page later on buses.
constexpr int kPanPage = 0;
constexpr int kFirstTrackSwitchPage = 1;
constexpr int kFirstBusSwitchPage = 2;
// On tracks whose id-set switch is on, the page parameters exist for the
// first two pages only.
constexpr int kLastSwitchedTrackPage = 2;

constexpr int kChoiceOn = 1;
constexpr int kMeterModeOn = 1;
constexpr float kMeterShown = 1.0f;
constexpr float kMeterHidden = 0.0f;

bool IsMixerContainer(int container) { return container == kTracksContainer || container == kBusesContainer; }

}  // namespace

HRESULT CGDStrip::RebindParam(CBaseMixParam* param)
{
    if (!param)
        return E_UNEXPECTED;
    if (param == m_fader.get())
        RebindFader();
    else if (param == m_mute.get())
        RebindMute();
    else if (param == m_solo.get())
        RebindSolo();
    else if (param == m_zoneSwitch.get())
        RebindZoneSwitch();
    else if (param == m_arm.get())
        RebindArm();
    else if (param == m_encoder.get())
        RebindEncoder();
    return S_OK;
}

void CGDStrip::SetDividerByParity(CBaseMixParam* param)
{
    param->SetRefreshDivider(GetStripNumber() % 2 == 0 ? kRefreshOddCounts : kRefreshEvenCounts);
}

void CGDStrip::RebindFader()
{
    m_fader->BindParam(GetStripType(), GetStripNumber(), kParamVolume, 0);
    m_fader->SetRefreshDivider(kRefreshAlways);
}

void CGDStrip::RebindMute()
{
    if (!IsContainer(State(DeviceState::kContainer)))
        return;
    m_mute->BindParam(GetStripType(), GetStripNumber(), kParamMute, 0);
    m_mute->SetEnabled(TRUE);
    SetDividerByParity(m_mute.get());
}

void CGDStrip::RebindSolo()
{
    const int container = State(DeviceState::kContainer);
    if (IsMixerContainer(container)) {
        m_solo->BindParam(GetStripType(), GetStripNumber(), kParamSolo, 0);
        m_solo->SetEnabled(TRUE);
        SetDividerByParity(m_solo.get());
    } else if (container == kMainsContainer) {
        m_solo->SetEnabled(FALSE);
        m_solo->ShowUnavailable();  // the Solo LED goes off
    }
}

void CGDStrip::RebindArm()
{
    const int container = State(DeviceState::kContainer);
    if (!IsContainer(container))
        return;
    // Tracks: record arm or the write enable of all their parameters; buses:
    // only the write enable; mains: nothing.
    const int function = State(DeviceState::kRecReadyFunction);
    const bool writeAll = function == kRecReadyWriteAll && container != kMainsContainer;
    const bool arm = function == kRecReadyArm && container == kTracksContainer;
    if (!writeAll && !arm) {
        m_arm->SetEnabled(FALSE);
        return;
    }
    m_arm->BindParam(GetStripType(), GetStripNumber(), kParamRecordArm, writeAll ? kParamNumberWriteAll : 0);
    m_arm->SetEnabled(TRUE);
    SetDividerByParity(m_arm.get());
}

void CGDStrip::RebindZoneSwitch()
{
    const int container = State(DeviceState::kContainer);
    if (container == kMainsContainer)
        m_zoneSwitch->SetEnabled(FALSE);
    if (!IsMixerContainer(container))
        return;
    const DWORD stripType = GetStripType();
    const DWORD stripNumber = GetStripNumber();
    if (m_zoneSwitch->IsTrackParam13Set(stripType, stripNumber)) {
        m_zoneSwitch->SetEnabled(FALSE);
        return;
    }
    const bool tracks = container == kTracksContainer;
    const int page = BoundedEncoderPage(State(tracks ? DeviceState::kTrackEncoderPage : DeviceState::kBusEncoderPage));
    const int firstPage = tracks ? kFirstTrackSwitchPage : kFirstBusSwitchPage;
    const DWORD pageNumber = page >= firstPage ? static_cast<DWORD>(page - firstPage) : 0;
    SetDividerByParity(m_zoneSwitch.get());

    const int function = State(DeviceState::kZoneSwitchFunction);
    if (function < 0 || function >= static_cast<int>(std::size(kZoneSwitchBindings)))
        return;
    const ZoneSwitchBinding& binding = kZoneSwitchBindings[function];
    m_zoneSwitch->BindParam(stripType, stripNumber, binding.paramId, binding.numberedByPage ? pageNumber : 0);
    m_zoneSwitch->SetEnabled(binding.tracksOnly ? tracks : TRUE);
}

void CGDStrip::RebindEncoder()
{
    // One rebinding at a time, and no refresh in the middle of it.
    m_encoder->Reconfigure([this] {
        if (RebindMeter())
            return;
        switch (State(DeviceState::kEncoderMode)) {
        case kEncoderMixerParams: RebindEncoderToMixer(); break;
        case kEncoderInsertParams: RebindEncoderToInsert(); break;
        default: break;
        }
        SetDividerByParity(m_encoder.get());
    });
}

bool CGDStrip::RebindMeter()
{
    CControlSurface* surface = GetSurface();
    auto mixer = HostMixerOf(surface);
    CHostRef<IHostIdentity> identity(surface, &CControlSurface::GetHostIdentity);
    const DWORD stripType = GetStripType();
    const DWORD stripNumber = GetStripNumber();
    if (identity && identity->QueryCapability(kMeterCapability) == S_OK) {
        const DWORD surfaceId = surface->GetSurfaceId();
        const bool elsewhere = m_meterStrip.number != kNoMeterStrip
                               && (m_meterStrip.type != stripType || m_meterStrip.number != stripNumber);
        // The meter leaves the strip it was shown on, whether meter mode goes
        // on elsewhere or ends.
        if (elsewhere && mixer)
            mixer->SetParamValue(m_meterStrip.type, m_meterStrip.number, kParamMeter, surfaceId, kMeterHidden,
                                 kTriggerButton);
        if (State(DeviceState::kMeterMode) == kMeterModeOn) {
            m_encoder->SetRingMode(kRingModeMeter);
            m_encoder->BindParam(stripType, stripNumber, kParamMeter, surfaceId);
            m_encoder->SetEnabled(TRUE);
            if (mixer)
                mixer->SetParamValue(stripType, stripNumber, kParamMeter, surfaceId, kMeterShown, kTriggerButton);
            m_meterStrip = {stripType, stripNumber};
            m_encoder->SetRefreshDivider(kRefreshAlways);
            return true;
        }
        if (mixer)
            mixer->SetParamValue(stripType, stripNumber, kParamMeter, surfaceId, kMeterHidden, kTriggerButton);
    }
    m_meterStrip.number = kNoMeterStrip;
    return false;
}

void CGDStrip::RebindEncoderToMixer()
{
    const int container = State(DeviceState::kContainer);
    if (!IsMixerContainer(container)) {
        m_encoder->SetRingMode(kRingModePan);
        m_encoder->SetEnabled(FALSE);
        return;
    }
    const DWORD stripType = GetStripType();
    const DWORD stripNumber = GetStripNumber();
    const int page = BoundedEncoderPage(
        State(container == kTracksContainer ? DeviceState::kTrackEncoderPage : DeviceState::kBusEncoderPage));
    if (page == kPanPage) {
        m_encoder->SetRingMode(kRingModePan);
        m_encoder->BindParam(stripType, stripNumber, kParamPan, 0);
        m_encoder->SetEnabled(TRUE);
        return;
    }
    const DWORD pageNumber = static_cast<DWORD>(page - 1);
    const bool choice = State(DeviceState::kParamChoice) == kChoiceOn;
    m_encoder->SetRingMode(choice ? kRingModeLevel : kRingModePan);
    if (m_encoder->IsTrackParam13Set(stripType, stripNumber)) {
        // Such a track has only the first choice's parameter, on its first
        // two pages.
        m_encoder->BindParam(stripType, stripNumber, kParamPageChoice1, pageNumber);
        m_encoder->SetEnabled(choice && page <= kLastSwitchedTrackPage && page >= kFirstTrackSwitchPage);
        return;
    }
    m_encoder->BindParam(stripType, stripNumber, choice ? kParamPageChoice1 : kParamPageChoice0, pageNumber);
    m_encoder->SetEnabled(TRUE);
}

void CGDStrip::RebindEncoderToInsert()
{
    // The encoder works on the selected strip's insert, not on this strip.
    m_encoder->SetRingMode(kRingModeLevel);
    const InsertParam insertParam = SelectedInsertParam();
    if (CheckInsertParam(insertParam) == S_OK) {
        m_encoder->SetEnabled(TRUE);
        m_encoder->BindInsertParam(insertParam.stripType, insertParam.stripNumber, insertParam.insert,
                                   insertParam.param);
    } else {
        m_encoder->SetEnabled(FALSE);  // the old binding stays
    }
}
