// How the strip's parameters follow the states: for each combination of
// container, encoder page, parameter choice, the track's id-set switch,
// insert mode, meter mode and the button functions, the host parameter each
// one is bound to, whether it is enabled, and the encoder's ring mode; and
// that a change of any of those states rebinds at once.
#include <optional>
#include <thread>

#include "HeldCall.h"
#include "StripTestSupport.h"

using namespace striptest;

namespace {

using StateValues = std::vector<std::pair<DWORD, int>>;

// The RecReady function between record arm (0) and write all (2): the button
// drives nothing.
constexpr int kRecReadyDrivesNothing = 1;

// Every state the rebinders read, back at 0.
const DWORD kRebinderStates[] = {
    DeviceState::kTrackBankOffset,  DeviceState::kBusBankOffset,      DeviceState::kMainsBankOffset,
    DeviceState::kSelectedTrack,    DeviceState::kSelectedInsert,     DeviceState::kFirstInsertParam,
    DeviceState::kRecReadyFunction, DeviceState::kZoneSwitchFunction, DeviceState::kTrackEncoderPage,
    DeviceState::kBusEncoderPage,   DeviceState::kParamChoice,        DeviceState::kMeterMode,
    DeviceState::kEncoderMode,
};

// One connected strip serves all the rows of a table test, so what a row leaves behind would reach
// the next one. Apply therefore starts from zeros instead of building a new strip, and the tests
// read the result through the strip's parameter getters.
class StripRebindTest : public StripFixture {
protected:
    void SetUp() override
    {
        StripFixture::SetUp();
        ConnectQuietly();
    }

    // The states of a row, then a change of the container, which rebinds
    // every parameter (and points the strip at the container's offset).
    void Apply(int container, const StateValues& states)
    {
        // Back to 0 first, so that a row lists just the states it needs. These calls already
        // rebind on the way, which does no harm because the bindings are looked at after the last
        // call. The selected bus is not among these states: a test that changes it has to put it
        // back itself.
        for (DWORD id : kRebinderStates)
            Set(id, 0);
        // In the order the row gives them; a state listed twice would end on its later value.
        for (const auto& state : states)
            Set(state.first, state.second);
        // Last, so that the final rebinding sees the whole row. It works for a row that stays in
        // the same container too, since setting a state to the value it already has still notifies
        // the strip.
        Set(DeviceState::kContainer, container);
    }

    // The order is that of the host's own addressing: strip type, strip number, parameter id,
    // parameter number. Binding(kTracks, 3, kInsertParam, 1) is parameter 0 of insert 1 on track
    // 3.
    static CMixBinding Binding(DWORD type, DWORD number, DWORD id, DWORD paramNumber)
    {
        return {type, number, id, paramNumber};
    }
};

// Compares field by field with EXPECT, so that one wrong binding reports all the fields that
// differ and the caller's remaining checks still run.
void ExpectBinding(const CMixBinding& expected, const CMixBinding& actual)
{
    SCOPED_TRACE("binding");
    EXPECT_EQ(expected.stripType, actual.stripType);
    EXPECT_EQ(expected.stripNumber, actual.stripNumber);
    EXPECT_EQ(expected.paramId, actual.paramId);
    EXPECT_EQ(expected.paramNumber, actual.paramNumber);
}

}  // namespace

// The rows also fix which mode wins. Meter mode with the capability beats the container, the page
// and insert mode; insert mode beats the page; the page and the parameter choice decide what is
// left. Pages count from 1 in the states and from 0 in the host's parameter number: page 3 gives
// number 2, and page 0 means pan.
TEST_F(StripRebindTest, TheEncoderFollowsContainerPageChoiceInsertAndMeterModes)
{
    // Track 3 has 2 inserts; its insert 1 has 5 parameters.
    host.paramValues[{kTracks, 3, kInsertCount, 0}] = 2.0f;
    // The last key is the insert asked about, whereas the insert count is kept under 0. Both
    // counts are needed for the insert row: insert 1 is below 2 and parameter 3 is below 5, so the
    // encoder may be enabled.
    host.paramValues[{kTracks, 3, kInsertParamCount, 1}] = 5.0f;
    // An insert parameter's number packs the parameter into the high 16 bits and the insert into
    // the low 16: parameter 3 of insert 1 is 0x30001.
    const DWORD insert1Param3 = (3u << 16) | 1u;
    struct Case {
        const char* name;
        int container;
        StateValues states;
        // What the host answers when asked for the meter capability. A failure makes meter mode
        // fall back to the ordinary binding, as the last row shows with pan.
        HRESULT meterCapability;
        std::optional<CMixBinding> binding;  // none: disabled, the binding is not looked at
        bool enabled;
        // Checked for disabled rows as well. In this table pan and choice 0 give 3, choice 1 and
        // insert mode give 0, and the meter gives 6.
        BYTE ringMode;
    };
    // On the switched track all three rows bind kPageChoice1, whatever the choice, while the ring
    // mode still goes by the choice. Of these, page 2 with choice 1 is enabled; page 3 and choice
    // 0 leave a binding in place on a disabled encoder, so being bound must not be taken for being
    // enabled.
    const Case cases[] = {
        {"tracks, page 0: pan", kTracksContainer, {}, E_FAIL, Binding(kTracks, 0, kPan, 0), true, 3},
        {"tracks, page 3: choice 0",
         kTracksContainer,
         {{DeviceState::kTrackEncoderPage, 3}},
         E_FAIL,
         Binding(kTracks, 0, kPageChoice0, 2),
         true,
         3},
        {"tracks, page 3: choice 1",
         kTracksContainer,
         {{DeviceState::kTrackEncoderPage, 3}, {DeviceState::kParamChoice, 1}},
         E_FAIL,
         Binding(kTracks, 0, kPageChoice1, 2),
         true,
         0},
        {"buses, page 2: choice 0",
         kBusesContainer,
         {{DeviceState::kBusBankOffset, 1}, {DeviceState::kBusEncoderPage, 2}},
         E_FAIL,
         Binding(kBuses, 1, kPageChoice0, 1),
         true,
         3},
        {"buses, page 0: pan", kBusesContainer, {}, E_FAIL, Binding(kBuses, 0, kPan, 0), true, 3},
        {"a switched track, page 2: choice 1",
         kTracksContainer,
         {{DeviceState::kTrackBankOffset, kSwitchedTrack},
          {DeviceState::kTrackEncoderPage, 2},
          {DeviceState::kParamChoice, 1}},
         E_FAIL,
         Binding(kTracks, kSwitchedTrack, kPageChoice1, 1),
         true,
         0},
        {"a switched track, page 3: choice 1 but no such page",
         kTracksContainer,
         {{DeviceState::kTrackBankOffset, kSwitchedTrack},
          {DeviceState::kTrackEncoderPage, 3},
          {DeviceState::kParamChoice, 1}},
         E_FAIL,
         Binding(kTracks, kSwitchedTrack, kPageChoice1, 2),
         false,
         0},
        {"a switched track, page 1: choice 0",
         kTracksContainer,
         {{DeviceState::kTrackBankOffset, kSwitchedTrack}, {DeviceState::kTrackEncoderPage, 1}},
         E_FAIL,
         Binding(kTracks, kSwitchedTrack, kPageChoice1, 0),
         false,
         3},
        {"the mains", kMainsContainer, {{DeviceState::kTrackEncoderPage, 3}}, E_FAIL, std::nullopt, false, 3},
        {"insert mode: the selected track's insert parameter",
         kTracksContainer,
         {{DeviceState::kEncoderMode, kEncoderInsertParams},
          {DeviceState::kSelectedTrack, 3},
          {DeviceState::kSelectedInsert, 1},
          {DeviceState::kFirstInsertParam, 3}},
         E_FAIL,
         Binding(kTracks, 3, kInsertParam, insert1Param3),
         true,
         0},
        {"insert mode without that insert",
         kTracksContainer,
         {{DeviceState::kEncoderMode, kEncoderInsertParams},
          {DeviceState::kSelectedTrack, 3},
          {DeviceState::kSelectedInsert, 2}},
         E_FAIL,
         std::nullopt,
         false,
         0},
        {"meter mode with the capability",
         kTracksContainer,
         {{DeviceState::kMeterMode, 1}, {DeviceState::kTrackEncoderPage, 3}},
         S_OK,
         Binding(kTracks, 0, kMeter, kSurfaceId),
         true,
         6},
        {"meter mode in the mains",
         kMainsContainer,
         {{DeviceState::kMeterMode, 1}},
         S_OK,
         Binding(kMains, 0, kMeter, kSurfaceId),
         true,
         6},
        {"meter mode in insert mode",
         kTracksContainer,
         {{DeviceState::kMeterMode, 1}, {DeviceState::kEncoderMode, kEncoderInsertParams}},
         S_OK,
         Binding(kTracks, 0, kMeter, kSurfaceId),
         true,
         6},
        {"meter mode without the capability: pan",
         kTracksContainer,
         {{DeviceState::kMeterMode, 1}},
         E_FAIL,
         Binding(kTracks, 0, kPan, 0),
         true,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Before Apply, because the rebinding inside it already depends on the answer; set
        // afterwards, it would leave the row with the capability of the row before.
        host.queryCapabilityResult = c.meterCapability;
        Apply(c.container, c.states);
        CGDRotaryParam* encoder = Strip().GetEncoder();
        if (c.binding)
            ExpectBinding(*c.binding, encoder->GetBinding());
        // IsEnabled gives a BOOL, in which any nonzero value means true; comparing with FALSE
        // makes it a bool that can be compared with the expected one.
        EXPECT_EQ(c.enabled, encoder->IsEnabled() != FALSE);
        EXPECT_EQ(c.ringMode, encoder->GetRingMode());
    }
}

// Record arm and write all share one host parameter id and differ in the parameter number:
// function 0 binds number 0, function 2 binds number 1. Buses accept the second alone, and the
// mains neither.
TEST_F(StripRebindTest, RecReadyFollowsContainerAndFunction)
{
    struct Case {
        const char* name;
        int container;
        int function;
        std::optional<CMixBinding> binding;  // none: disabled, the binding is not looked at
        bool enabled;
    };
    const Case cases[] = {
        {"tracks: record arm", kTracksContainer, kRecReadyArm, Binding(kTracks, 0, kRecordArm, 0), true},
        {"tracks: nothing", kTracksContainer, kRecReadyDrivesNothing, std::nullopt, false},
        {"tracks: write all", kTracksContainer, kRecReadyWriteAll, Binding(kTracks, 0, kRecordArm, 1), true},
        {"buses: no record arm", kBusesContainer, kRecReadyArm, std::nullopt, false},
        {"buses: write all", kBusesContainer, kRecReadyWriteAll, Binding(kBuses, 0, kRecordArm, 1), true},
        {"mains: nothing", kMainsContainer, kRecReadyWriteAll, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function is set before the container, so a row in the buses or the mains passes
        // through a binding in the container of the row before. What counts is the one made by the
        // container change at the end.
        Apply(c.container, {{DeviceState::kRecReadyFunction, c.function}});
        if (c.binding)
            ExpectBinding(*c.binding, Strip().GetArm()->GetBinding());
        EXPECT_EQ(c.enabled, Strip().GetArm()->IsEnabled() != FALSE);
    }
}

// The function picks the host parameter id: 0 gives 7, 1 gives 19, 2 gives 23 and 3 gives 36. For
// functions 1 and 2 the page picks the number, and buses lie one page behind tracks: page 3 is
// number 2 on a track but 1 on a bus. Low pages stop at 0, as track page 0 and bus page 1 show.
TEST_F(StripRebindTest, TheZoneSwitchFollowsContainerFunctionAndPage)
{
    struct Case {
        const char* name;
        int container;
        StateValues states;
        std::optional<CMixBinding> binding;  // none: disabled, the binding is not looked at
        bool enabled;
    };
    // Functions 0 and 3 on a bus are still bound to the bus but disabled, so those rows give a
    // binding together with false. The switched track and the mains promise no binding at all.
    const Case cases[] = {
        {"tracks, function 0", kTracksContainer, {}, Binding(kTracks, 0, 7, 0), true},
        {"tracks, function 1 on page 3",
         kTracksContainer,
         {{DeviceState::kZoneSwitchFunction, 1}, {DeviceState::kTrackEncoderPage, 3}},
         Binding(kTracks, 0, 19, 2),
         true},
        {"tracks, function 2 on page 0",
         kTracksContainer,
         {{DeviceState::kZoneSwitchFunction, 2}},
         Binding(kTracks, 0, 23, 0),
         true},
        {"tracks, function 3",
         kTracksContainer,
         {{DeviceState::kZoneSwitchFunction, 3}},
         Binding(kTracks, 0, 36, 0),
         true},
        {"buses, function 0: tracks only", kBusesContainer, {}, Binding(kBuses, 0, 7, 0), false},
        {"buses, function 1 on page 3: one page later",
         kBusesContainer,
         {{DeviceState::kZoneSwitchFunction, 1}, {DeviceState::kBusEncoderPage, 3}},
         Binding(kBuses, 0, 19, 1),
         true},
        {"buses, function 2 on page 1",
         kBusesContainer,
         {{DeviceState::kZoneSwitchFunction, 2}, {DeviceState::kBusEncoderPage, 1}},
         Binding(kBuses, 0, 23, 0),
         true},
        {"buses, function 3: tracks only",
         kBusesContainer,
         {{DeviceState::kZoneSwitchFunction, 3}},
         Binding(kBuses, 0, 36, 0),
         false},
        {"a switched track",
         kTracksContainer,
         {{DeviceState::kZoneSwitchFunction, 1}, {DeviceState::kTrackBankOffset, kSwitchedTrack}},
         std::nullopt,
         false},
        {"the mains", kMainsContainer, {{DeviceState::kZoneSwitchFunction, 1}}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(c.container, c.states);
        if (c.binding)
            ExpectBinding(*c.binding, Strip().GetZoneSwitch()->GetBinding());
        EXPECT_EQ(c.enabled, Strip().GetZoneSwitch()->IsEnabled() != FALSE);
    }
}

TEST_F(StripRebindTest, TheMainsKeepFaderAndMuteAndSwitchSoloOff)
{
    // Solo is on for the track shown, and the refresh lets the strip pick that up. Without a lit
    // LED to begin with, switching Solo off would have nothing to send and the message check below
    // would prove nothing.
    host.paramValues[{kTracks, 0, kSolo, 0}] = 1.0f;
    Refresh();
    // Forgets what the refresh sent, so that the list checked below holds the messages of the move
    // alone.
    ClearCalls();
    Apply(kMainsContainer, {});
    ExpectBinding(Binding(kMains, 0, kVolume, 0), Strip().GetFader()->GetBinding());
    EXPECT_TRUE(Strip().GetFader()->IsEnabled());
    ExpectBinding(Binding(kMains, 0, kMute, 0), Strip().GetMute()->GetBinding());
    EXPECT_TRUE(Strip().GetMute()->IsEnabled());
    EXPECT_FALSE(Strip().GetSolo()->IsEnabled());
    // The whole list is compared: besides the LED message with value 0, the move to the mains may
    // send no other short message.
    EXPECT_EQ(std::vector<DWORD>{Short(0xA0, 0x16, 0x00)}, host.ShortMsgs()) << "the Solo LED goes off";

    // Leaving the mains has to bring Solo back; a rebinding that disabled it without enabling it
    // again would pass everything above.
    Apply(kBusesContainer, {});
    ExpectBinding(Binding(kBuses, 0, kSolo, 0), Strip().GetSolo()->GetBinding());
    EXPECT_TRUE(Strip().GetSolo()->IsEnabled());
}

// A divider of 0 means every refresh, 1 the odd refresh counts and 2 the even ones. Neighbouring
// strips thus take turns at asking the host: strip 2 gets 1 and strip 3 gets 2. The meter row uses
// strip 3 again to show that the encoder alone drops to 0 while the buttons keep 2.
TEST_F(StripRebindTest, ButtonsAndTheEncoderRefreshOnAlternateRefreshesByStripNumber)
{
    struct Case {
        const char* name;
        int offset;
        int meterMode;
        DWORD buttons, encoder;
    };
    const Case cases[] = {
        {"an even strip: odd refresh counts", 2, 0, 1, 1},
        {"an odd strip: even refresh counts", 3, 0, 2, 2},
        {"the meter: every refresh", 3, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(kTracksContainer, {{DeviceState::kTrackBankOffset, c.offset}, {DeviceState::kMeterMode, c.meterMode}});
        EXPECT_EQ(0u, Strip().GetFader()->GetRefreshDivider()) << "the fader: every refresh";
        // The casts give the braced list one element type, which a range-based for needs in order
        // to deduce it from pointers to different parameter classes.
        for (CBaseMixParam* button :
             {static_cast<CBaseMixParam*>(Strip().GetMute()), static_cast<CBaseMixParam*>(Strip().GetSolo()),
              static_cast<CBaseMixParam*>(Strip().GetArm()), static_cast<CBaseMixParam*>(Strip().GetZoneSwitch())})
            EXPECT_EQ(c.buttons, button->GetRefreshDivider());
        EXPECT_EQ(c.encoder, Strip().GetEncoder()->GetRefreshDivider());
    }
}

// After Apply a row changes one state and touches the container no more, so the expected binding
// can come from nothing but that state's own notification. A state the rebinders read without
// following it would leave the old binding here, although it passes the tables above, where the
// container change comes last.
TEST_F(StripRebindTest, EveryStateTheRebindersReadRebindsAtOnce)
{
    // Track 3 and bus 1 have 2 inserts; insert 1 of track 3 and insert 0 of
    // bus 1 have 5 parameters.
    host.paramValues[{kTracks, 3, kInsertCount, 0}] = 2.0f;
    host.paramValues[{kTracks, 3, kInsertParamCount, 1}] = 5.0f;
    // Bus 1 has its parameters on insert 0, since the row for the selected bus leaves the selected
    // insert at 0: its expected number is 0, parameter 0 of insert 0.
    host.paramValues[{kBuses, 1, kInsertCount, 0}] = 2.0f;
    host.paramValues[{kBuses, 1, kInsertParamCount, 0}] = 5.0f;
    host.queryCapabilityResult = S_OK;
    // These values index the params array in the loop below, so the two must keep the same order.
    enum Param { kArmParam, kZoneSwitchParam, kEncoderParam };
    struct Case {
        const char* name;
        int container;
        StateValues before;  // applied, then the container: everything bound
        std::pair<DWORD, int> change;
        Param param;
        CMixBinding binding;
    };
    // Each row's starting point has to differ from its result. For the selected track, for
    // instance, insert mode starts on track 0, which has no inserts here; moving the selection to
    // track 3 makes insert 1 exist and binds its parameter 0, number (0 << 16) | 1 = 1.
    const Case cases[] = {
        {"RecReady function: write all",
         kTracksContainer,
         {},
         {DeviceState::kRecReadyFunction, kRecReadyWriteAll},
         kArmParam,
         Binding(kTracks, 0, kRecordArm, 1)},
        {"zone switch function 1 on page 3",
         kTracksContainer,
         {{DeviceState::kTrackEncoderPage, 3}},
         {DeviceState::kZoneSwitchFunction, 1},
         kZoneSwitchParam,
         Binding(kTracks, 0, 19, 2)},
        {"the tracks' page: the zone switch",
         kTracksContainer,
         {{DeviceState::kZoneSwitchFunction, 1}},
         {DeviceState::kTrackEncoderPage, 3},
         kZoneSwitchParam,
         Binding(kTracks, 0, 19, 2)},
        {"the tracks' page: the encoder",
         kTracksContainer,
         {},
         {DeviceState::kTrackEncoderPage, 3},
         kEncoderParam,
         Binding(kTracks, 0, kPageChoice0, 2)},
        {"the buses' page",
         kBusesContainer,
         {},
         {DeviceState::kBusEncoderPage, 2},
         kEncoderParam,
         Binding(kBuses, 0, kPageChoice0, 1)},
        {"the parameter choice",
         kTracksContainer,
         {{DeviceState::kTrackEncoderPage, 3}},
         {DeviceState::kParamChoice, 1},
         kEncoderParam,
         Binding(kTracks, 0, kPageChoice1, 2)},
        {"meter mode on",
         kTracksContainer,
         {},
         {DeviceState::kMeterMode, 1},
         kEncoderParam,
         Binding(kTracks, 0, kMeter, kSurfaceId)},
        {"meter mode off",
         kTracksContainer,
         {{DeviceState::kMeterMode, 1}},
         {DeviceState::kMeterMode, 0},
         kEncoderParam,
         Binding(kTracks, 0, kPan, 0)},
        {"the selected insert",
         kTracksContainer,
         {{DeviceState::kEncoderMode, kEncoderInsertParams}, {DeviceState::kSelectedTrack, 3}},
         {DeviceState::kSelectedInsert, 1},
         kEncoderParam,
         Binding(kTracks, 3, kInsertParam, 1)},
        {"the first insert parameter shown",
         kTracksContainer,
         {{DeviceState::kEncoderMode, kEncoderInsertParams},
          {DeviceState::kSelectedTrack, 3},
          {DeviceState::kSelectedInsert, 1}},
         {DeviceState::kFirstInsertParam, 3},
         kEncoderParam,
         Binding(kTracks, 3, kInsertParam, (3u << 16) | 1u)},
        {"the selected track",
         kTracksContainer,
         {{DeviceState::kEncoderMode, kEncoderInsertParams}, {DeviceState::kSelectedInsert, 1}},
         {DeviceState::kSelectedTrack, 3},
         kEncoderParam,
         Binding(kTracks, 3, kInsertParam, 1)},
        {"the selected bus",
         kBusesContainer,
         {{DeviceState::kEncoderMode, kEncoderInsertParams}},
         {DeviceState::kSelectedBus, 1},
         kEncoderParam,
         Binding(kBuses, 1, kInsertParam, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Apply does not reset this state, and a bus left selected by another row would let the
        // selected-bus row start where it should end.
        Set(DeviceState::kSelectedBus, 0);
        Apply(c.container, c.before);
        Set(c.change.first, c.change.second);
        // In the order of Param: kEncoderParam is 2 and picks the encoder. The array's declared
        // type converts the pointers, so no casts are needed.
        CBaseMixParam* params[] = {Strip().GetArm(), Strip().GetZoneSwitch(), Strip().GetEncoder()};
        ExpectBinding(c.binding, params[c.param]->GetBinding());
        EXPECT_TRUE(params[c.param]->IsEnabled());
    }
}

TEST_F(StripRebindTest, ContainerModeAndDisplayRebindAndTheActiveQueryDoesNot)
{
    host.queryCapabilityResult = S_OK;
    const CMixBinding pan = Binding(kTracks, 0, kPan, 0);
    ExpectBinding(pan, Strip().GetEncoder()->GetBinding());
    // From here the states ask for the meter. The encoder is then bound to pan by hand, behind the
    // strip's back, as a marker: pan still there means that no rebinding took place, the meter
    // means that one did.
    Set(DeviceState::kMeterMode, 1);
    // The active query redraws the name only.
    Strip().GetEncoder()->BindParam(kTracks, 0, kPan, 0);
    // The same value as before still notifies the strip, so an unchanged marker shows that this
    // notification does not rebind, not that none was sent.
    Set(DeviceState::kActiveQuery, 0);
    ExpectBinding(pan, Strip().GetEncoder()->GetBinding());

    // Each of these rebinds with the states as they are now.
    for (DWORD id : {DeviceState::kContainer, DeviceState::kEncoderMode, DeviceState::kFineTweakDisplay}) {
        SCOPED_TRACE(id);
        // Again for each state, because the state before it has already put the meter back and
        // would hide a missing rebinding.
        Strip().GetEncoder()->BindParam(kTracks, 0, kPan, 0);
        Set(id, 0);
        ExpectBinding(Binding(kTracks, 0, kMeter, kSurfaceId), Strip().GetEncoder()->GetBinding());
    }
    // And so does moving the strip.
    Set(DeviceState::kRecReadyFunction, kRecReadyDrivesNothing);
    // Still in meter mode, so this choice and the page after it do not show on the encoder until
    // meter mode goes off.
    Set(DeviceState::kParamChoice, 1);
    Set(DeviceState::kTrackEncoderPage, 1);
    Set(DeviceState::kMeterMode, 0);
    // The marker once more, now on track 0 while the states ask for page 1 with choice 1. A move
    // that changed just the strip number would end on pan of track 1.
    Strip().GetEncoder()->BindParam(kTracks, 0, kPan, 0);
    Set(DeviceState::kTrackBankOffset, 1);
    // Page 1 is number 0, and the strip number comes from the new offset: the move chooses the
    // parameter afresh.
    ExpectBinding(Binding(kTracks, 1, kPageChoice1, 0), Strip().GetEncoder()->GetBinding());
    // The arm button was disabled before the move; rebinding it for the new track must not enable
    // it while its function drives nothing.
    EXPECT_FALSE(Strip().GetArm()->IsEnabled()) << "RecReady function 1";
}

TEST_F(StripRebindTest, OnlyItsOwnParametersAreRebound)
{
    // A null parameter is an error, whereas one that belongs to someone else is accepted and left
    // alone.
    EXPECT_EQ(E_UNEXPECTED, Strip().RebindParam(nullptr));
    // Declared before the parameter that is given its address, so that it is destroyed after it.
    CMidiMsg button(impl);
    button.SetType(CMidiMsg::kPolyPressure);
    CMixParamBool other(impl, &button, 1, 1, nullptr, 0, nullptr, 0);
    // Bus 1 differs in type and number from track 0, which the strip shows, so a rebinding by the
    // strip could not go unnoticed.
    other.BindParam(kBuses, 1, kMute, 0);
    EXPECT_EQ(S_OK, Strip().RebindParam(&other));
    ExpectBinding(Binding(kBuses, 1, kMute, 0), other.GetBinding());
}

TEST_F(StripRebindTest, ARebindingAndAMoveOnTwoThreadsLeaveEveryParameterOnTheStripShown)
{
    // A state changes on a thread of its own and the strip rebinds: it reads
    // the track it shows (track 0), and the host holds its first question
    // about that track's id-set switch. Meanwhile this thread moves the strip
    // to track 2. Whichever goes second, every parameter ends on the track
    // shown.
    struct Case {
        const char* name;
        DWORD state;
        int value;
    };
    const Case cases[] = {
        {"the zone switch function: the parameters it decides", DeviceState::kZoneSwitchFunction, 1},
        {"the encoder mode: every parameter", DeviceState::kEncoderMode, kEncoderInsertParams},
    };
    // The arguments of the host call to hold: strip type, strip number, parameter id and parameter
    // number. Naming track 0 keeps the same question about track 2, asked by the move, from
    // matching.
    const std::vector<uint64_t> heldRead = {kTracks, 0, kTrackIdSet, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the strip back to track 0 after the row before left it on track 2, and does so
        // before the hold is set up, so that the reads made here are not the ones held.
        Apply(kTracksContainer, {});
        CStateShifter* state = State(c.state);
        // Kept outside the block so that it can be asserted after the join. A failed ASSERT
        // returns from the test, and destroying a thread that is still joinable would end the
        // whole program.
        bool wasHeld = false;
        {
            fakehost::HeldCall held(host, [&heldRead](const fakehost::Call& call) {
                return call.name == "GetParamValue" && call.args == heldRead;
            });
            // The row is captured by reference, which holds because the thread is joined before
            // the loop goes on to the next one.
            std::thread rebinding([state, &c] { EXPECT_EQ(S_OK, state->SetValue(c.value)); });
            wasHeld = held.WaitUntilHeld();
            // The move is worth making while the rebinding sits between reading track 0 and
            // binding its parameters; that gap is where an old strip number could be written over
            // the new one.
            if (wasHeld)
                Set(DeviceState::kTrackBankOffset, 2);
            // Told before the join, and also when nothing was held: the other thread may still be
            // waiting inside the host call, and joining it first could mean waiting for each
            // other.
            held.OtherDone();
            rebinding.join();
        }
        ASSERT_TRUE(wasHeld) << "the rebinding never asked the host";

        EXPECT_EQ(2u, Strip().GetStripNumber());
        // The encoder is left out because the second row puts it in insert mode, where its binding
        // goes by the selected track and not by the track shown.
        for (CBaseMixParam* param :
             {static_cast<CBaseMixParam*>(Strip().GetFader()), static_cast<CBaseMixParam*>(Strip().GetMute()),
              static_cast<CBaseMixParam*>(Strip().GetSolo()), static_cast<CBaseMixParam*>(Strip().GetArm()),
              static_cast<CBaseMixParam*>(Strip().GetZoneSwitch())}) {
            EXPECT_EQ(kTracks, param->GetBinding().stripType);
            // The parameter id in the message tells which of the five was left behind, since the
            // loop sets no trace of its own.
            EXPECT_EQ(2u, param->GetBinding().stripNumber) << "parameter id " << param->GetBinding().paramId;
        }
    }
}
