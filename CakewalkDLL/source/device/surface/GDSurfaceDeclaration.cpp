// The device surface's declaration: its sixteen messages, its numbered states
// with their transitions, and the bindings of the surface's transport buttons.
#include <initializer_list>
#include <new>
#include <utility>

#include "GlidedeckProtocol.h"
#include "HostTime.h"
#include "finetweak/GDFineTweakMode.h"
#include "messages/DisplayMessages.h"
#include "messages/ZoneMessages.h"
#include "mixer/SonarContainerBankShifter.h"
#include "modes/GDChoiceLedUpdater.h"
#include "modes/GDCommand.h"
#include "modes/GDContainerPicker.h"
#include "modes/GDEncoderStateShifter.h"
#include "query/GDChooseInsert.h"
#include "query/GDContainerMode.h"
#include "query/GDLocator.h"
#include "query/GDMeterMode.h"
#include "query/GDTransport.h"
#include "state/StateShifter.h"
#include "surface/ControlSurface.h"
#include "surface/CurrentDeviceSurface.h"
#include "surface/SurfaceStates.h"
#include "surface/GDSurface.h"
#include "surface/HostRef.h"
#include "transport/Transport.h"

namespace {

namespace Zone = Glidedeck::Zone;

// Winds of Rewind and Forward: one bar at the press, the next after 40 ticks
// of 10 ms, then one every 8 ticks while held.
const DWORD kWindPeriodTicks = 8;
// In time, 40 ticks are 400 ms and 8 ticks are 80 ms. A button held for one second therefore winds
// 9 bars: one at the press, then one each at 400, 480 and so on up to 960 ms.
const DWORD kWindDelayTicks = 40;

// The press and release values of the surface's buttons.
const DWORD kPressed = Glidedeck::kButtonDown;
const DWORD kReleased = Glidedeck::kButtonUp;

using Condition = std::pair<DWORD, DWORD>;  // state id, required value

// Allocation failure is reported as E_OUTOFMEMORY instead of an exception, and leaves out empty.
// An object that out already held is destroyed only after the new one is constructed, so the two
// would exist side by side; Build tears down first to avoid that.
template <class T, class... Args>
HRESULT Create(std::unique_ptr<T>& out, Args&&... args)
{
    out.reset(new (std::nothrow) T(std::forward<Args>(args)...));
    return out ? S_OK : E_OUTOFMEMORY;
}

// With absolute set, target is the value the state takes; without it, target is a signed step from
// the current value. Each condition names another state and the value it must have for the message
// to act; an empty list leaves the transition unconditional.
void AddTransition(CStateShifter& state, CMidiMsg& msg, DWORD midiValue, int target, bool absolute,
                   std::initializer_list<Condition> conditions = {})
{
    CStateTransition* transition = nullptr;
    // The transition handed back here is what ties the conditions to this one message value, so
    // other transitions of the same state keep their own conditions.
    state.AddTransition(&msg, midiValue, target, absolute ? TRUE : FALSE, &transition);
    for (const Condition& condition : conditions)
        state.AddCondition(transition, condition.first, condition.second);
}

void SetRange(CStateShifter& state, int min, int max, bool wrap)
{
    state.SetMin(min);
    state.SetMax(max);
    state.SetWrap(wrap ? TRUE : FALSE);
}

// A button: A0 button value.
void ConfigureButton(CMidiMsg& msg, BYTE button)
{
    // Polyphonic pressure carries a note and a value: the note selects the button, and the value
    // tells press from release. One message object thus serves both edges, as the winds in
    // BindTransport show.
    msg.SetType(CMidiMsg::kPolyPressure);
    msg.SetChannel(0);
    msg.SetPort(0);
    msg.SetNote(button);
}

void ConfigureController(CMidiMsg& msg, BYTE controller)
{
    msg.SetType(CMidiMsg::kController);
    msg.SetChannel(0);
    msg.SetPort(0);
    msg.SetController(controller);
}

}  // namespace

// Only the messages are set up here, as plain members tied to the owner. The states and modes are
// created later by Build, and refer to these messages by address, so the messages must outlive
// them.
CGDSurface::CGDSurface(CControlSurface* owner)
    : CSurfaceImp(owner),
      m_zone10Msg(owner),
      m_zone11Msg(owner),
      m_rewindMsg(owner),
      m_forwardMsg(owner),
      m_stopMsg(owner),
      m_playMsg(owner),
      m_recordMsg(owner),
      m_zone14Msg(owner),
      m_zone15Msg(owner),
      m_zone15SecondMsg(owner),
      m_zone27Msg(owner),
      m_zone9Msg(owner),
      m_zone8Msg(owner),
      m_encoderPageMsg(owner),
      m_parameterChoiceMsg(owner),
      m_displayLineMsg(owner)
{
}

CGDSurface::~CGDSurface()
{
    // First: no glue call may still be using this surface.
    ForgetDeviceSurface(this);
    // Runs in the destructor body, while the message members still exist, so that whatever is
    // bound to them goes before they do.
    Teardown();
}

// May be called again for each connection. A completed declaration is kept, with its state values,
// and only the states that mirror held controls are restarted; a missing or failed one is declared
// from the start.
HRESULT CGDSurface::Build()
{
    SetDeviceSurface(this);
    if (m_declared) {
        RestartConnectionStates();
        return S_OK;
    }
    // What a failed declaration left goes before it is made again.
    Teardown();

    // A host without the identity interface has no meter capability.
    CHostRef<IHostIdentity> identity(m_pSurface, &CControlSurface::GetHostIdentity);
    // Only an exact S_OK counts as having meters; another success code such as S_FALSE leaves the
    // meter parts out.
    const HRESULT hr = Declare(identity && identity->QueryCapability(kMeterCapability) == S_OK);
    m_declared = hr == S_OK;
    return hr;
}

// Creates the states first, then the strip, LEDs, transport bindings and command that work on top
// of them. A failure returns at once and leaves the finished parts in place; m_declared stays
// false, so the next Build clears them.
HRESULT CGDSurface::Declare(bool meterCapability)
{
    HRESULT hr = DeclareStates(meterCapability);
    if (FAILED(hr))
        return hr;
    // One strip, showing the current container from its bank offset.
    const int kStripCount = 1;
    // The same group number as kGroup of the bank shifters and kMappedGroup of the status text;
    // they have to agree for the strip to show the offset that zone 10 moves.
    const WORD kStripGroup = 0;
    if (FAILED(Create(m_stripBank, kStripCount, m_pSurface, kStripGroup)))
        return E_OUTOFMEMORY;
    hr = m_stripBank->Init(CMixStripBank<CGDStrip>::kFollowAll);
    if (FAILED(hr))
        return hr;
    if (FAILED(Create(m_choiceLeds, m_pSurface)))
        return E_OUTOFMEMORY;
    // Cannot fail the declaration: a surface without a transport is still declared, just without
    // these bindings.
    BindTransport();
    ConfigureTextField(m_displayLineMsg, Glidedeck::kWholeLine);
    if (FAILED(Create(m_command, m_pSurface)))
        return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT CGDSurface::DeclareStates(bool meterCapability)
{
    using namespace DeviceState;
    namespace Shift = Glidedeck::ShiftZonePort;
    namespace QueryPort = Glidedeck::QueryZonePort;
    namespace BankPort = Glidedeck::BankZonePort;
    // The shift state reads the opposite way from what one may expect: 0 means held, and
    // kZoneShiftOff means released. Each transition below that takes one of these two lists
    // depends on that.
    const std::initializer_list<Condition> zoneShiftHeld = {{kZoneShift, 0}};
    const std::initializer_list<Condition> zoneShiftOff = {{kZoneShift, kZoneShiftOff}};

    // A setting's place in m_settings is its state id less kFirstSetting, so the ids must be
    // contiguous and the array must cover them up to kLastSetting.
    for (DWORD id = kFirstSetting; id <= kLastSetting; ++id) {
        auto& setting = m_settings[id - kFirstSetting];
        if (FAILED(Create(setting, m_pSurface, id, 0)))
            return E_OUTOFMEMORY;
        SetRange(*setting, 0, kSettingMax, false);
    }
    // The WAI link is the one setting that starts at 1; the others keep the 0 they were created
    // with.
    m_settings[kWaiLink - kFirstSetting]->SetValue(1);

    if (FAILED(Create(m_container, m_pSurface, kContainer, kTracksContainer)))
        return E_OUTOFMEMORY;
    SetRange(*m_container, kTracksContainer, kMainsContainer, false);
    // The meter mode, the meter query and the transition that selects it all hang on this one
    // flag. Without the capability both pointers stay null, so code that uses them has to check.
    if (meterCapability) {
        if (FAILED(Create(m_meterMode, m_pSurface, kMeterMode, 0)))
            return E_OUTOFMEMORY;
        SetRange(*m_meterMode, 0, 1, false);
    }

    ConfigureZoneSwitch(m_zone10Msg, Zone::kBank);
    if (FAILED(Create(m_zoneShift, m_pSurface, kZoneShift, kZoneShiftOff)))
        return E_OUTOFMEMORY;
    // Shift mirrors a finger on the surface, so its value must not be carried over from an earlier
    // session.
    m_zoneShift->SetPersistent(FALSE);
    ConfigureZoneSwitch(m_zone8Msg, Zone::kShift);
    // Both edges set fixed values, so a repeated held or released message changes nothing, unlike
    // a toggle, which would fall out of step.
    AddTransition(*m_zoneShift, m_zone8Msg, Shift::kShiftHeld, 0, true);
    AddTransition(*m_zoneShift, m_zone8Msg, Shift::kShiftReleased, kZoneShiftOff, true);

    ConfigureButton(m_rewindMsg, Glidedeck::Button::kRewind);
    ConfigureButton(m_forwardMsg, Glidedeck::Button::kForward);
    ConfigureButton(m_stopMsg, Glidedeck::Button::kStop);
    ConfigureButton(m_playMsg, Glidedeck::Button::kPlay);
    ConfigureButton(m_recordMsg, Glidedeck::Button::kRecord);
    ConfigureZoneSwitch(m_zone14Msg, Zone::kUnbound);
    ConfigureZoneSwitch(m_zone15Msg, Zone::kLocate);
    ConfigureZoneSwitch(m_zone15SecondMsg, Zone::kLocate);
    ConfigureZoneSwitch(m_zone27Msg, Zone::kNextMarker);
    ConfigureZoneSwitch(m_zone9Msg, Zone::kQuery);

    if (FAILED(Create(m_activeQuery, m_pSurface, kActiveQuery, kNoQuery)))
        return E_OUTOFMEMORY;
    m_activeQuery->SetPersistent(FALSE);
    // Even the return to kNoQuery needs Shift held. OnConnect and OnDisconnect do not depend on
    // that, as they set the value directly.
    AddTransition(*m_activeQuery, m_zone9Msg, QueryPort::kQueryOff, kNoQuery, true, zoneShiftHeld);
    AddTransition(*m_activeQuery, m_zone9Msg, QueryPort::kTransportQuery, Query::kTransport, true, zoneShiftHeld);
    AddTransition(*m_activeQuery, m_zone9Msg, QueryPort::kLocatorQuery, Query::kLocator, true, zoneShiftHeld);
    if (meterCapability)
        AddTransition(*m_activeQuery, m_zone9Msg, QueryPort::kMeterQuery, Query::kMeter, true, zoneShiftHeld);
    AddTransition(*m_activeQuery, m_zone8Msg, Shift::kContainerQuery, Query::kContainer, true, zoneShiftHeld);
    // The same zone 8 value also steps the encoder mode below. The conditions exclude each other:
    // with Shift held it opens this query, with Shift off it changes the mode.
    AddTransition(*m_activeQuery, m_zone8Msg, Shift::kEncoderMode, Query::kChooseInsert, true, zoneShiftHeld);

    if (FAILED(Create(m_transportQuery, m_pSurface, m_positionDrawLock)))
        return E_OUTOFMEMORY;
    if (meterCapability && FAILED(Create(m_meterQuery, m_pSurface, m_positionDrawLock)))
        return E_OUTOFMEMORY;
    if (FAILED(Create(m_locatorQuery, m_pSurface, m_positionDrawLock))
        || FAILED(Create(m_containerQuery, m_pSurface, m_positionDrawLock)))
        return E_OUTOFMEMORY;

    if (FAILED(Create(m_encoderMode, m_pSurface, kEncoderMode, 0)))
        return E_OUTOFMEMORY;
    AddTransition(*m_encoderMode, m_zone8Msg, Shift::kEncoderMode, +1, false, zoneShiftOff);
    // Range 0 to 1 with wrap turns the step of +1 into a toggle: 0 goes to 1, and 1 goes back to
    // 0. The parameter choice and the bank step use the same arrangement.
    SetRange(*m_encoderMode, 0, 1, true);

    ConfigureController(m_parameterChoiceMsg, Glidedeck::kParameterChoiceController);
    if (FAILED(Create(m_parameterChoice, m_pSurface, kParamChoice, 0)))
        return E_OUTOFMEMORY;
    AddTransition(*m_parameterChoice, m_parameterChoiceMsg, Glidedeck::kParameterChoiceToggle, +1, false);
    SetRange(*m_parameterChoice, 0, 1, true);

    // The encoder pages of tracks and buses, both turned by controller 72.
    ConfigureController(m_encoderPageMsg, Glidedeck::kEncoderPageController);
    if (FAILED(Create(m_trackEncoderPage, m_pSurface, &m_encoderPageMsg, kTrackEncoderPage, 0)))
        return E_OUTOFMEMORY;
    if (FAILED(Create(m_busEncoderPage, m_pSurface, &m_encoderPageMsg, kBusEncoderPage, 0)))
        return E_OUTOFMEMORY;

    // The initial 0 selects the large bank step of 8; the toggle changes it to 1, which selects
    // single steps.
    if (FAILED(Create(m_bankStep, m_pSurface, kBankStep, 0)))
        return E_OUTOFMEMORY;
    AddTransition(*m_bankStep, m_zone10Msg, BankPort::kBankStepToggle, +1, false);
    SetRange(*m_bankStep, 0, 1, true);

    HRESULT hr = DeclareBankShifters();
    if (FAILED(hr))
        return hr;
    if (FAILED(Create(m_chooseInsertQuery, m_pSurface, m_positionDrawLock)))
        return E_OUTOFMEMORY;
    if (FAILED(Create(m_containerPicker, m_pSurface, m_positionDrawLock)))
        return E_OUTOFMEMORY;

    if (FAILED(Create(m_fineTweak, m_pSurface, kFineTweakDisplay, 0)))
        return E_OUTOFMEMORY;
    m_fineTweak->SetPersistent(FALSE);
    AddTransition(*m_fineTweak, m_zone8Msg, Shift::kFineTweak, kFineTweakShown, true, zoneShiftHeld);
    // Unconditional, unlike the transition that shows the display: the release must clear it even
    // when Shift was let go first.
    AddTransition(*m_fineTweak, m_zone8Msg, Shift::kFineTweakReleased, 0, true);
    // Created after m_fineTweak because it follows that state; Teardown removes the two in the
    // opposite order.
    if (FAILED(Create(m_fineTweakMode, m_pSurface)))
        return E_OUTOFMEMORY;

    const int kRecReadyFunctions = 3;
    if (FAILED(Create(m_recReadyFunction, m_pSurface, kRecReadyFunction, 0)))
        return E_OUTOFMEMORY;
    // One message value per function, 0 to 2, each setting its own number, so the result does not
    // depend on what was chosen before.
    for (int function = 0; function < kRecReadyFunctions; ++function)
        AddTransition(*m_recReadyFunction, m_zone10Msg, BankPort::RecReadyFunction(function), function, true);

    const int kZoneSwitchFunctions = 4;
    ConfigureZoneSwitch(m_zone11Msg, Zone::kSwitchFunction);
    if (FAILED(Create(m_zoneSwitchFunction, m_pSurface, kZoneSwitchFunction, 0)))
        return E_OUTOFMEMORY;
    for (int function = 0; function < kZoneSwitchFunctions; ++function)
        AddTransition(*m_zoneSwitchFunction, m_zone11Msg,
                      Glidedeck::SwitchFunctionZonePort::ZoneSwitchFunction(function), function, true);
    return S_OK;
}

HRESULT CGDSurface::DeclareBankShifters()
{
    using Shifter = CSonarContainerBankShifter;
    namespace BankPort = Glidedeck::BankZonePort;
    const DWORD kOffsetBankSize = 1;
    const DWORD kSelectionBankSize = 8;
    const int kSmallStep = 1;
    const int kLargeStep = 8;
    const WORD kGroup = 0;
    auto make = [&](std::unique_ptr<Shifter>& out, Shifter::Index index, DWORD bankSize) {
        return Create(out, m_pSurface, index, bankSize, 0, kGroup, Shifter::kSameGroup, FALSE);
    };

    // The bank offsets move on zone 10 while their container is current: by
    // 1 while the bank step state is 1, by 8 while it is 0.
    const struct {
        std::unique_ptr<Shifter>* offset;
        Shifter::Index index;
        Container container;
    } offsets[] = {
        {&m_trackOffset, Shifter::kTrackBankOffset, kTracksContainer},
        {&m_busOffset, Shifter::kBusBankOffset, kBusesContainer},
        {&m_mainsOffset, Shifter::kMainsBankOffset, kMainsContainer},
    };
    for (const auto& o : offsets) {
        if (FAILED(make(*o.offset, o.index, kOffsetBankSize)))
            return E_OUTOFMEMORY;
        Shifter& offset = **o.offset;
        const DWORD container = static_cast<DWORD>(o.container);
        // Bank up and bank down each appear twice, told apart by the bank step state, so one
        // message moves an offset by one amount only. For example, with buses current and the bank
        // step at 0, kBankUp matches just the last row of the bus offset and adds 8.
        const struct {
            DWORD midiValue;
            int step;
            DWORD bankStep;
        } moves[] = {
            {BankPort::kBankDown, -kSmallStep, 1},
            {BankPort::kBankUp, +kSmallStep, 1},
            {BankPort::kBankDown, -kLargeStep, 0},
            {BankPort::kBankUp, +kLargeStep, 0},
        };
        for (const auto& move : moves)
            AddTransition(offset, m_zone10Msg, move.midiValue, move.step, false,
                          {{DeviceState::kContainer, container}, {DeviceState::kBankStep, move.bankStep}});
    }

    const struct {
        std::unique_ptr<Shifter>* selection;
        Shifter::Index index;
    } selections[] = {
        {&m_selectedTrack, Shifter::kSelectedTrack},
        {&m_selectedBus, Shifter::kSelectedBus},
        {&m_selectedMains, Shifter::kSelectedMains},
        {&m_selectedInsert, Shifter::kSelectedInsert},
        {&m_insertParamOffset, Shifter::kInsertParamBankOffset},
    };
    // These shifters get no transitions here: no surface message moves them directly, in contrast
    // to the offsets above.
    for (const auto& s : selections)
        if (FAILED(make(*s.selection, s.index, kSelectionBankSize)))
            return E_OUTOFMEMORY;
    return S_OK;
}

void CGDSurface::BindTransport()
{
    CTransport* transport = m_pSurface->GetTransport();
    if (!transport)
        return;
    namespace Locate = Glidedeck::LocateZonePort;
    // Teardown does not clear this flag, so declaring again after a failure does not add the same
    // condition to the transport a second time.
    if (!m_transportConditionAdded) {
        // The transport's messages count only while Shift is off.
        transport->GetConditions()->AddCondition(DeviceState::kZoneShift, DeviceState::kZoneShiftOff);
        m_transportConditionAdded = true;
    }
    transport->SetStopMsg(&m_stopMsg, kPressed);
    transport->SetPlayMsg(&m_playMsg, kPressed);
    transport->SetRecordMsg(&m_recordMsg, kPressed);
    transport->SetGoBeginningMsg(&m_zone15Msg, Locate::kGoBeginning);
    transport->SetGoEndMsg(&m_zone15Msg, Locate::kGoEnd);
    // The previous marker listens through a second message object for the same zone, while both Go
    // commands share the first.
    transport->SetPrevMarkerMsg(&m_zone15SecondMsg, Locate::kPreviousMarker);
    transport->SetNextMarkerMsg(&m_zone27Msg, Glidedeck::NextMarkerZonePort::kNextMarker);

    // Zero-initialized, so beat and tick are 0 and the wind moves by exactly one measure.
    HostTime oneBar{};
    oneBar.format = kTimeFormatMeasureBeatTick;
    oneBar.mbt.measure = 1;
    // The two winds differ only in their button and in the flag after the distance: TRUE winds
    // back, FALSE winds forward. Press starts a wind and release of the same button ends it.
    transport->AddRepeat(kWindPeriodTicks, &oneBar, TRUE, kWindDelayTicks, &m_rewindMsg, kPressed, &m_rewindMsg,
                         kReleased, nullptr);
    transport->AddRepeat(kWindPeriodTicks, &oneBar, FALSE, kWindDelayTicks, &m_forwardMsg, kPressed, &m_forwardMsg,
                         kReleased, nullptr);
}

// A release made while the surface was disconnected never arrives, so Shift and the fine tweak
// display would stay held. Both are put back to released; the active query is reset in OnConnect.
void CGDSurface::RestartConnectionStates()
{
    if (m_zoneShift)
        m_zoneShift->SetValue(DeviceState::kZoneShiftOff);
    if (m_fineTweak)
        m_fineTweak->SetValue(0);
}

// Has to cope with a declaration that stopped at any point, and with none at all: resetting an
// empty pointer does nothing. Users go before the states they depend on, so new members belong
// here in that order.
void CGDSurface::Teardown()
{
    // The transport's bindings go first: they listen to the messages.
    if (CTransport* transport = m_pSurface ? m_pSurface->GetTransport() : nullptr)
        transport->UnbindAll();
    m_command.reset();
    m_choiceLeds.reset();
    m_stripBank.reset();
    m_containerPicker.reset();
    m_chooseInsertQuery.reset();
    for (auto* shifter : {&m_trackOffset, &m_mainsOffset, &m_busOffset, &m_insertParamOffset, &m_selectedTrack,
                          &m_selectedMains, &m_selectedBus, &m_selectedInsert})
        shifter->reset();
    m_fineTweakMode.reset();  // before state 21, which it follows
    m_parameterChoice.reset();
    m_busEncoderPage.reset();
    m_trackEncoderPage.reset();
    for (auto* state : {&m_bankStep, &m_recReadyFunction, &m_zoneSwitchFunction, &m_fineTweak})
        state->reset();
    for (auto& setting : m_settings)
        setting.reset();
    m_encoderMode.reset();
    m_containerQuery.reset();
    m_locatorQuery.reset();
    m_transportQuery.reset();
    m_meterQuery.reset();
    // The base states go last, after the queries, modes and shifters that were built on them.
    for (auto* state : {&m_activeQuery, &m_zoneShift, &m_container, &m_meterMode})
        state->reset();
    // Makes the next Build declare everything anew instead of merely restarting states that no
    // longer exist.
    m_declared = false;
}
