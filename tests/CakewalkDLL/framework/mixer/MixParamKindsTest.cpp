// The four mixer parameter kinds driven by MIDI input through the surface:
// the float kind's touch and triggers, its refusal to be rebound while held
// and the binding it takes on release, what it shows when the host has no
// value; the bool kind's feedback and toggles; the enum kind's steps and
// their clamps by parameter id; the write-all switch of the extended bool
// kind.
#include <climits>
#include <limits>

#include "mixer/MixParamBool.h"
#include "mixer/MixParamBoolEx.h"
#include "mixer/MixParamEnum.h"
#include "mixer/MixParamFloat.h"
#include "mixer/MixStrip.h"
#include "MixerTestSupport.h"
#include "timer/LastParamChange.h"

using namespace mixertest;

namespace {

// The fader at about half way, and the fader's touch pad: A0 7F 01 touch,
// A0 7F 00 release.
constexpr BYTE kTouchNote = 0x7F;
// A full move is this pair, high seven bits first and then the low seven. The cases feed both and
// expect a single value call for the pair, not one per message.
constexpr DWORD kMoveMsb = Short(0xB0, kFaderController, 0x40), kMoveLsb = Short(0xB0, kFaderLsbController, 0x00);
constexpr DWORD kTouch = Short(0xA0, kTouchNote, 1), kRelease = Short(0xA0, kTouchNote, 0);
// With this as the touch value, whatever number the message carries is a touch. A message with
// value 0 then counts as a second touch and not as a release.
constexpr DWORD kAnyTouch = CMixParamFloat::kAnyValue;

class MixParamKindsTest : public MixerFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, since the lines below already use the host it
        // provides. Track numbers follow the order of the two AddStrips calls, so swapping them
        // would swap the tracks' starting switch states.
        MixerFixture::SetUp();
        host.AddStrips(kTracks, 1, 0.0f);  // track 0: switch off
        host.AddStrips(kTracks, 1, 1.0f);  // track 1: switch on
        host.AddStrips(kBuses, 1);
        host.ClearCalls();
    }

    // The touch and value calls that reached the host, as "touch 1" (the
    // touch state) and "value 2" (the trigger).
    std::vector<std::string> TouchAndValueCalls() const
    {
        // The first four arguments of both calls are the binding: strip type, strip number,
        // parameter id and parameter number. The fifth, index 4, is the one reported here. Other
        // host calls are skipped, so the list shows how touches and values interleave and nothing
        // else.
        std::vector<std::string> calls;
        for (const fakehost::Call& call : host.Calls()) {
            if (call.name == "SetParamTouch")
                calls.push_back("touch " + std::to_string(call.args.at(4)));
            else if (call.name == "SetParamValue")
                calls.push_back("value " + std::to_string(call.args.at(4)));
        }
        return calls;
    }

    // The values handed to the host, in call order. Repeats are kept, which lets a test tell a
    // value sent twice from one sent once.
    std::vector<float> HostValuesSet() const
    {
        std::vector<float> values;
        for (const fakehost::Call& call : host.CallsNamed("SetParamValue"))
            values.push_back(call.value);
        return values;
    }

    // Makes a fader bound to the volume of track 0, with one message serving as both input and
    // feedback. The touch message is passed twice, once with the touching value and once with 0
    // for the release, so a single pad does both. A null touch gives a fader that never reports
    // touches. Host calls made while binding are cleared, so a test sees just what its own input
    // causes.
    CMixParamFloat& Fader(CMidiMsg* touch, DWORD touchValue = 1)
    {
        CMidiMsg* fader = FaderMsg();
        auto& param = Make<CMixParamFloat>(impl, fader, fader, touch, touchValue, touch, 0);
        param.BindParam(kTracks, 0, kVolume, 0);
        host.ClearCalls();
        return param;
    }
};

}  // namespace

// The trigger sent with a value depends on the host's answer to the touch. S_OK gives trigger 0,
// and it stays 0 for a move after the release. With no touch, or one answered by anything else,
// the trigger is 2.
TEST_F(MixParamKindsTest, FloatTouchDecidesTheTrigger)
{
    struct Case {
        const char* name;
        bool touchMsgs;
        DWORD touchValue;
        // What the fake host answers to SetParamTouch. S_FALSE is a success code, yet it has to
        // count as a refusal here, so a check with SUCCEEDED would not be enough.
        HRESULT touchResult;
        std::vector<DWORD> input;
        std::vector<std::string> calls;
    };
    // In the last case the pad sends 5 and then 0, and both come out as "touch 1" because any
    // value touches. In the release-without-touch case the release makes no host call at all, and
    // the move after it still carries trigger 2.
    const Case cases[] = {
        {"no touch messages", false, 1, S_OK, {kTouch, kMoveMsb, kMoveLsb, kRelease}, {"value 2"}},
        {"touch, move, release, move",
         true,
         1,
         S_OK,
         {kTouch, kMoveMsb, kMoveLsb, kRelease, kMoveMsb, kMoveLsb},
         {"touch 1", "value 0", "touch 0", "value 0"}},
        {"a refused touch", true, 1, E_FAIL, {kTouch, kMoveMsb, kMoveLsb}, {"touch 1", "value 2"}},
        {"a touch answered S_FALSE", true, 1, S_FALSE, {kTouch, kMoveMsb, kMoveLsb}, {"touch 1", "value 2"}},
        {"a move before any touch", true, 1, S_OK, {kMoveMsb, kMoveLsb}, {"value 2"}},
        {"a release without a touch", true, 1, S_OK, {kRelease, kMoveMsb, kMoveLsb}, {"value 2"}},
        {"any value touches", true, kAnyTouch, S_OK, {Short(0xA0, kTouchNote, 5), kRelease}, {"touch 1", "touch 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fader(c.touchMsgs ? NoteMsg(kTouchNote) : nullptr, c.touchValue);
        host.callResults["SetParamTouch"] = c.touchResult;
        for (DWORD message : c.input)
            FeedShort({message});
        // The forced answer must not carry over into the next case, which sets its own.
        host.callResults.clear();
        EXPECT_EQ(c.calls, TouchAndValueCalls());
        // Whatever the outcome, a touch call has to name the parameter the fader is bound to. The
        // first four arguments are compared, as the fifth is the touch state checked above.
        for (const fakehost::Call& call : Calls("SetParamTouch"))
            EXPECT_EQ((std::vector<uint64_t>{kTracks, 0, kVolume, 0}),
                      std::vector<uint64_t>(call.args.begin(), call.args.begin() + 4));
        host.ClearCalls();
        // The next case makes another fader on the same message. This one has to go first, or both
        // would answer the same input.
        DropAll();
    }
}

// Calls the parameter directly instead of feeding MIDI, because the result codes are what is
// tested. Being touched and having the touch accepted are separate states: a refusal clears the
// acceptance but leaves the touched state as it was.
TEST_F(MixParamKindsTest, FloatTouchResults)
{
    CMidiMsg* touch = NoteMsg(kTouchNote);
    CMixParamFloat& param = Fader(touch);
    EXPECT_EQ(S_FALSE, param.OnMsgValue(touch, 0)) << "a release before any accepted touch";
    EXPECT_TRUE(Calls("SetParamTouch").empty());
    // The first touch is refused while the fader is free, so it stays free. The same refusal
    // further down meets a fader already held, and there it stays held.
    host.callResults["SetParamTouch"] = E_FAIL;
    EXPECT_EQ(E_FAIL, param.OnMsgValue(touch, 1));
    EXPECT_FALSE(param.IsTouched());
    host.callResults.clear();
    EXPECT_EQ(S_OK, param.OnMsgValue(touch, 1));
    EXPECT_TRUE(param.IsTouched());
    host.callResults["SetParamTouch"] = E_FAIL;
    EXPECT_EQ(E_FAIL, param.OnMsgValue(touch, 1));
    EXPECT_TRUE(param.IsTouched()) << "a refused touch leaves the control held";
    EXPECT_FALSE(param.IsTouchAccepted());
    EXPECT_EQ(S_FALSE, param.OnMsgValue(touch, 0)) << "no release without an accepted touch";
    host.callResults.clear();
    // A disabled parameter answers S_FALSE, meaning nothing was done, both to a touch and to a
    // value set directly.
    param.SetEnabled(FALSE);
    EXPECT_EQ(S_FALSE, param.OnMsgValue(touch, 1));
    EXPECT_EQ(S_FALSE, param.SetFloat(param.GetInputMsg(), 0.5f));
}

// While the fader is held, a bind to another parameter fails and its strip counts as touched. Both
// end with the release.
TEST_F(MixParamKindsTest, HeldFaderRefusesRebindingAndHoldsItsStrip)
{
    CMixParamFloat& fader = Fader(NoteMsg(kTouchNote));
    CMixParamBool& mute = Make<CMixParamBool>(impl, NoteMsg(0x12), 1, 1, NoteMsg(0x15), 1, nullptr, 0);
    CMixStrip& strip = Make<CMixStrip>(0, impl);
    // The mute goes in first and is never touched, so the strip has to look past its first
    // parameter to find the held fader.
    strip.AddParam(&mute);
    strip.AddParam(&fader);
    EXPECT_FALSE(strip.IsTouched());

    FeedShort({kTouch});
    EXPECT_TRUE(strip.IsTouched());
    EXPECT_EQ(E_FAIL, fader.BindParam(kTracks, 1, kVolume, 0));
    EXPECT_TRUE((CMixBinding{kTracks, 0, kVolume, 0} == fader.GetBinding()));
    // Asking for the binding it already has also withdraws the refused request for track 1. The
    // release therefore leaves the fader on track 0, and the bind at the end is a real change that
    // returns S_OK.
    EXPECT_EQ(S_FALSE, fader.BindParam(kTracks, 0, kVolume, 0)) << "the binding it holds";

    FeedShort({kRelease});
    EXPECT_FALSE(strip.IsTouched());
    EXPECT_EQ(S_OK, fader.BindParam(kTracks, 1, kVolume, 0));
}

// A bind refused during a hold is remembered and applied on release. One request is kept, so a
// later one replaces it, and asking for the held binding cancels it.
TEST_F(MixParamKindsTest, ReleasedFaderTakesTheLastBindingRefusedWhileHeld)
{
    const CMixBinding held = {kTracks, 0, kVolume, 0};
    const CMixBinding track1 = {kTracks, 1, kVolume, 0};
    const CMixBinding bus0 = {kBuses, 0, kVolume, 0};
    struct Case {
        const char* name;
        std::vector<CMixBinding> whileHeld;
        CMixBinding afterRelease;
    };
    const Case cases[] = {
        {"one refused", {track1}, track1},
        {"two refused: the later", {bus0, track1}, track1},
        {"refused, then the one it holds", {track1, held}, held},
        {"none refused", {}, held},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMixParamFloat& fader = Fader(NoteMsg(kTouchNote));
        FeedShort({kTouch});
        // The results are ignored on purpose, as the requests may be refused. What counts is that
        // the binding does not move until the release.
        for (const CMixBinding& b : c.whileHeld)
            fader.BindParam(b.stripType, b.stripNumber, b.paramId, b.paramNumber);
        EXPECT_TRUE(held == fader.GetBinding()) << "held where it was touched";

        // The move follows the release directly, with no refresh or bind between them, so the new
        // binding must already be in force when the release has been handled.
        FeedShort({kRelease, kMoveMsb, kMoveLsb});
        EXPECT_TRUE(c.afterRelease == fader.GetBinding());
        const std::vector<fakehost::Call> touches = Calls("SetParamTouch");
        // One call for the touch and one for the release. The assertion stops the test before
        // touches[1] is read from a shorter list.
        ASSERT_EQ(2u, touches.size());
        // The trailing 0 is the release. It has to go to the parameter that was touched, so the
        // host call must come before the switch to the remembered binding. Otherwise track 0 would
        // be left touched on the host.
        EXPECT_EQ((std::vector<uint64_t>{kTracks, 0, kVolume, 0, 0}), touches[1].args)
            << "released where it was touched";
        const std::vector<fakehost::Call> moves = Calls("SetParamValue");
        ASSERT_EQ(1u, moves.size());
        EXPECT_EQ((std::vector<uint64_t>{c.afterRelease.stripType, c.afterRelease.stripNumber, c.afterRelease.paramId,
                                         c.afterRelease.paramNumber}),
                  std::vector<uint64_t>(moves[0].args.begin(), moves[0].args.begin() + 4))
            << "the next move drives the binding taken";
        host.ClearCalls();
        DropAll();
    }
}

TEST_F(MixParamKindsTest, FloatShowsZeroWithoutAHostValue)
{
    CMixParamFloat& fader = Fader(nullptr);
    fader.SetValueTextMsg(TextMsg(kValueTextTag));
    host.paramValues[{kBuses, 0, kVolume, 0}] = 1.0f;
    host.paramTexts[{kBuses, 0, kVolume, 0}] = "+6 dB";
    // The value 1.0 is full scale, 16383 in fourteen bits, which splits into 0x7F and 0x7F. The
    // value 0.0 gives two zero halves.
    const std::vector<DWORD> top = {Short(0xB0, 0, 0x7F), Short(0xB0, 0x20, 0x7F)};
    const std::vector<DWORD> bottom = {Short(0xB0, 0, 0), Short(0xB0, 0x20, 0)};
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::vector<DWORD> fader;
        std::vector<std::string> valueTexts;
    };
    // These are steps on one fader, not independent cases, and their order matters. The fader
    // alternates between top and bottom, so every step has to send a new position. The last step
    // keeps the bus binding from the step before and makes the host's read fail instead.
    const Case cases[] = {
        {"the host value", [&] { fader.BindParam(kBuses, 0, kVolume, 0); }, top, {"+6 dB"}},
        {"a binding that is not there: the value 0.0",
         [&] { fader.BindParam(kMains, 0, kVolume, 0); },
         bottom,
         {"n/a"}},
        {"back where the value is", [&] { fader.BindParam(kBuses, 0, kVolume, 0); }, top, {"+6 dB"}},
        {"the host cannot give the value: unavailable",
         [&] { host.callResults["GetParamValue"] = E_FAIL; },
         bottom,
         {"n/a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        // Clearing after the setup leaves out whatever the rebinding itself sent, so the checks
        // cover the refresh alone.
        host.ClearCalls();
        fader.RefreshFromHost(1, 0);
        EXPECT_EQ(c.fader, host.ShortMsgs());
        EXPECT_EQ(c.valueTexts, Texts(kValueTextTag));
    }
}

// Without feedback the knob cannot be driven to the host's value, so its position may differ from
// it. Input is held back until the knob reaches or passes that value, which avoids a jump.
TEST_F(MixParamKindsTest, FloatWithoutFeedbackPicksTheHostValueUp)
{
    CMidiMsg* knob = NewMsg(CMidiMsg::kController, [](CMidiMsg& m) { m.SetController(0x10); });
    CMixParamFloat& param = Make<CMixParamFloat>(impl, knob, nullptr, nullptr, 0, nullptr, 0);
    param.BindParam(kTracks, 0, kVolume, 0);
    const float half = 64.0f / 127.0f;
    // A value passed by pointer is taken as the host's current one. Here it is 64 of 127, so the
    // positions 10 and 30 below lie under it and send nothing.
    param.RefreshValue(&half);
    host.ClearCalls();
    FeedShort({Short(0xB0, 0x10, 10), Short(0xB0, 0x10, 30)});
    EXPECT_TRUE(HostValuesSet().empty()) << "held back until the knob meets the host value";
    // The knob goes from 30 to 70 without ever sending 64, so passing the value must count as
    // meeting it. The move that crosses is itself sent, as 70/127, and 71 follows freely.
    FeedShort({Short(0xB0, 0x10, 70), Short(0xB0, 0x10, 71)});
    EXPECT_EQ((std::vector<float>{70.0f / 127.0f, 71.0f / 127.0f}), HostValuesSet());
}

TEST_F(MixParamKindsTest, BoolFeedbackOncePerChange)
{
    // On and off on two messages: each must send whatever it is asked, and
    // the parameter sends each change once.
    CMixParamBool& mute = Make<CMixParamBool>(impl, NoteMsg(0x12), 1, 1, NoteMsg(0x15), 1, NoteMsg(0x16), 0);
    mute.BindParam(kTracks, 0, kMute, 0);
    // A reference into the fake host's values, so assigning to it in a step changes what the next
    // refresh reads.
    float& hostValue = host.paramValues[{kTracks, 0, kMute, 0}];
    struct Step {
        const char* name;
        std::function<void()> action;
        std::vector<DWORD> sent;
    };
    const DWORD on = Short(0xA0, 0x15, 1), off = Short(0xA0, 0x16, 0);
    // The steps build on each other. When the parameter is shown unavailable the host value is
    // still 1, so the off message goes out first and the refresh then sends on again. After a
    // feedback reset the unchanged value is sent once more, because the parameter has forgotten
    // what it last showed.
    const Step steps[] = {
        {"on", [&] { hostValue = 1.0f; }, {on}},
        {"still on", nullptr, {}},
        {"off", [&] { hostValue = 0.0f; }, {off}},
        {"still off", nullptr, {}},
        {"on again", [&] { hostValue = 1.0f; }, {on}},
        {"shown unavailable, then read on", [&] { mute.ShowUnavailable(); }, {off, on}},
        {"feedback reset, then read on", [&] { mute.ResetFeedback(); }, {on}},
        {"on once more", nullptr, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        host.ClearCalls();
        if (step.action)
            step.action();
        // A null pointer makes the parameter read the value from the host, as opposed to being
        // handed one.
        mute.RefreshValue(nullptr);
        EXPECT_EQ(step.sent, host.ShortMsgs());
    }
}

// With separate messages the on message always carries the same value. Over on, off, on it would
// send 1 twice in a row, and duplicate suppression would swallow the second and leave the light
// wrong. A shared message sees 1, 0, 1, so its suppression can stay.
TEST_F(MixParamKindsTest, BoolOnOneMessageKeepsItsSuppression)
{
    CMidiMsg* led = NoteMsg(0x15);
    Make<CMixParamBool>(impl, NoteMsg(0x12), 1, 1, led, 1, led, 0);
    EXPECT_TRUE(led->GetSuppressDuplicates());
    CMidiMsg* onLed = NoteMsg(0x16);
    CMidiMsg* offLed = NoteMsg(0x17);
    Make<CMixParamBool>(impl, NoteMsg(0x13), 1, 1, onLed, 1, offLed, 0);
    EXPECT_FALSE(onLed->GetSuppressDuplicates());
    EXPECT_FALSE(offLed->GetSuppressDuplicates());
}

// Equal on and off values make the button a toggle, while different ones give each state its own
// value. Input matching neither is ignored.
TEST_F(MixParamKindsTest, BoolButtonsToTheHost)
{
    const DWORD press = Short(0xA0, 0x12, 1), release = Short(0xA0, 0x12, 0);
    // The off message is the same bytes as the release above. For a toggle with value 1 it matches
    // nothing, but for a button whose off value is 0 it switches off, even when already off.
    const DWORD on = Short(0xA0, 0x12, 0x7F), off = Short(0xA0, 0x12, 0), other = Short(0xA0, 0x12, 5);
    struct Case {
        const char* name;
        DWORD onValue, offValue;
        std::function<void(CMixParamBool&)> run;
        std::vector<float> values;
    };
    const Case cases[] = {
        {"toggle pressed twice",
         1,
         1,
         [&](CMixParamBool&) {
             FeedShort({press, release, press, release});
         },
         {1.0f, 0.0f}},
        {"toggle re-based by a refresh",
         1,
         1,
         [&](CMixParamBool& p) {
             // The first press sends 1.0. The host then goes back to 0.0 and the refresh picks
             // that up, so the second press sends 1.0 again, where a toggle trusting its own last
             // value would send 0.0.
             FeedShort({press});
             host.paramValues[{kTracks, 0, kMute, 0}] = 0.0f;  // switched off on the host
             p.RefreshValue(nullptr);
             FeedShort({press});
         },
         {1.0f, 1.0f}},
        {"on and off values",
         0x7F,
         0,
         [&](CMixParamBool&) {
             FeedShort({on, other, off, off});
         },
         {1.0f, 0.0f, 0.0f}},
        {"disabled",
         1,
         1,
         [&](CMixParamBool& p) {
             p.SetEnabled(FALSE);
             FeedShort({press});
             EXPECT_EQ(S_FALSE, p.SetBool(p.GetInputMsg(), TRUE));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMixParamBool& mute =
            Make<CMixParamBool>(impl, NoteMsg(0x12), c.onValue, c.offValue, NoteMsg(0x15), 1, nullptr, 0);
        // Track 0 starts with its switches off, which is why the first press of a toggle is
        // expected to send 1.0.
        mute.BindParam(kTracks, 0, kMute, 0);
        host.ClearCalls();
        c.run(mute);
        EXPECT_EQ(c.values, HostValuesSet());
        for (const fakehost::Call& call : Calls("SetParamValue"))
            EXPECT_EQ(1u, call.args.at(4)) << "a button's trigger";
        DropAll();
    }
}

// Each step adds to the current value and is then clamped to a range chosen by the parameter id. A
// step that hits a limit is still sent, so the limit can appear twice in the expected values.
TEST_F(MixParamKindsTest, EnumStepsClampByParameterId)
{
    host.paramValues[{kTracks, 0, 9, 0}] = 4.0f;  // id 10 has 4 choices on track 0
    const DWORD kUp = 0x41, kDown = 0x01, kFastUp = 0x45, kFastDown = 0x05;
    struct Case {
        const char* name;
        DWORD track, id;
        float start;
        std::vector<DWORD> input;
        std::vector<float> values;
    };
    // Far too large for a 32-bit integer. Converting such a float to an integer is undefined in
    // C++, so the range has to be applied before the conversion.
    const float huge = 1e12f;
    // For id 16 from 125, one up gives 126, five up gives 131 and is cut to 127, and five down
    // gives 122. The range of id 10 depends on another value: id 9 holds 4 on track 0, so the top
    // is 3. With no count for id 11, id 12 can be nothing but -1. A start that is not a number is
    // taken as 0, so one step up gives 1.
    const Case cases[] = {
        {"id 8: 0 to 2", 0, 8, 1.0f, {kFastUp, kDown, kFastDown, kDown}, {2, 1, 0, 0}},
        {"id 16: -127 to 127", 1, 16, 125.0f, {kUp, kFastUp, kFastDown}, {126, 127, 122}},
        {"id 17 at the bottom", 1, 17, -126.0f, {kFastDown}, {-127}},
        {"id 15: -1 to 127", 1, 15, 0.0f, {kDown, kFastDown, kFastUp}, {-1, -1, 4}},
        {"id 14: -1 to 16383", 1, 14, 16380.0f, {kFastUp, kUp}, {16383, 16383}},
        {"id 10: -1 to one below id 9's count", 0, 10, 2.0f, {kUp, kUp, kFastDown, kFastDown}, {3, 3, -1, -1}},
        {"id 12 without id 11's count: -1 alone", 0, 12, 0.0f, {kUp, kDown}, {-1, -1}},
        {"id 2, not stepped: 0", 0, kMute, 1.0f, {kUp, kDown}, {0, 0}},
        {"a host value beyond the integers", 1, 16, huge, {kUp}, {127}},
        {"a host value that is not a number", 1, 16, std::numeric_limits<float>::quiet_NaN(), {kUp}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMidiMsg* knob = NewMsg(CMidiMsg::kController, [](CMidiMsg& m) { m.SetController(0x10); });
        auto& param = Make<CMixParamEnum>(impl, knob, kUp, kDown, kFastUp, 5, kFastDown, 5);
        param.BindParam(kTracks, c.track, c.id, 0);
        // The start value is handed over directly, so the case does not depend on what the host
        // holds for this id.
        param.RefreshValue(&c.start);
        host.ClearCalls();
        for (DWORD value : c.input)
            FeedShort({Short(0xB0, 0x10, value)});
        EXPECT_EQ(c.values, HostValuesSet());
        for (const fakehost::Call& call : Calls("SetParamValue"))
            EXPECT_EQ(1u, call.args.at(4)) << "a stepped parameter's trigger";
        // Disabling closes the range to 0 and 0 whatever the id, and further steps no longer reach
        // the host.
        param.SetEnabled(FALSE);
        EXPECT_EQ(0, param.GetValueMin());
        EXPECT_EQ(0, param.GetValueMax());
        host.ClearCalls();
        FeedShort({Short(0xB0, 0x10, kUp)});
        EXPECT_TRUE(HostValuesSet().empty()) << "disabled";
        DropAll();
    }
}

// The value 0x41 is entered both as the single step up and as the fast step of 5. The first entry
// wins, so the result is 1 and not 5.
TEST_F(MixParamKindsTest, EnumStepEnteredTwiceKeepsTheFirst)
{
    CMidiMsg* knob = NewMsg(CMidiMsg::kController, [](CMidiMsg& m) { m.SetController(0x10); });
    auto& param = Make<CMixParamEnum>(impl, knob, 0x41, 0x01, 0x41, 5, CMixParamEnum::kNoValue, 5);
    param.BindParam(kTracks, 1, 16, 0);
    FeedShort({Short(0xB0, 0x10, 0x41)});
    EXPECT_EQ(std::vector<float>{1.0f}, HostValuesSet());
}

// Parameter number 1 under the record arm id selects the write-all switch, on tracks and buses
// alike. Number 0 is the ordinary record arm, which a bus does not have.
TEST_F(MixParamKindsTest, BoolExIsTheWriteAllSwitchOnTracksAndBuses)
{
    const DWORD press = Short(0xA0, 0x10, 1);
    const DWORD ledOn = Short(0xA0, 0x17, 1), ledOff = Short(0xA0, 0x17, 0);
    struct Case {
        const char* name;
        CMixBinding binding;
        bool writeAll;  // else: record arm, when available
        bool available;
    };
    const Case cases[] = {
        {"write-all on a bus", {kBuses, 0, kRecordArm, 1}, true, false},
        {"write-all on a track", {kTracks, 0, kRecordArm, 1}, true, true},
        {"record arm on a track", {kTracks, 0, kRecordArm, 0}, false, true},
        {"record arm on a bus, which has none", {kBuses, 0, kRecordArm, 0}, false, false},
    };
    CLastParamChange& last = *impl->GetLastParamChange();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropAll();
        last.SetLastParam(nullptr, 0, 0, 0, 0);  // a new parameter may take a dropped one's address
        CMidiMsg* led = NoteMsg(0x17);
        auto& arm = Make<CMixParamBoolEx>(impl, NoteMsg(0x10), 1, 1, led, 1, led, 0);
        const CMixBinding& b = c.binding;
        arm.BindParam(b.stripType, b.stripNumber, b.paramId, b.paramNumber);
        surface->RefreshSurface(0, arm.GetCookie());
        // With no write enables set, the press must turn write-all on, which is the 1 expected as
        // the last argument of SetWriteEnable.
        host.writeEnables.clear();
        host.ClearCalls();

        FeedShort({press});
        // Starts as null so the comparisons below have a defined value even when no source is
        // handed back.
        CBaseMixParam* source = nullptr;
        last.GetLastParamSource(&source);
        if (c.writeAll) {
            const auto writes = Calls("SetWriteEnable");
            ASSERT_EQ(1u, writes.size());
            EXPECT_EQ((std::vector<uint64_t>{b.stripType, b.stripNumber, kAllOfStrip, 0, 1}), writes[0].args);
            // The write-all switch takes a path of its own. It sets no parameter value, asks for
            // no refresh and does not become the last changed parameter, whereas an available
            // record arm does.
            EXPECT_TRUE(Calls("SetParamValue").empty());
            EXPECT_TRUE(RequestedCookies().empty());
            EXPECT_NE(&arm, source);
        } else {
            EXPECT_TRUE(Calls("SetWriteEnable").empty());
            EXPECT_EQ(c.available ? 1u : 0u, Calls("SetParamValue").size());
            EXPECT_EQ(c.available, &arm == source);
        }

        host.ClearCalls();
        arm.RefreshFromHost(1, 0);
        // The press has already turned write-all on, so its light must be lit. Otherwise the light
        // follows the host's record arm value, and a strip without one shows off.
        const bool lit = c.writeAll || (c.available && host.paramValues[{b.stripType, b.stripNumber, kRecordArm, 0}]);
        EXPECT_EQ(std::vector<DWORD>{lit ? ledOn : ledOff}, host.ShortMsgs());
        EXPECT_EQ(c.writeAll ? 1u : 0u, Calls("GetWriteEnable").size());
    }
}

TEST_F(MixParamKindsTest, BoolExWriteAllWithoutTheHostMixer)
{
    auto& arm = Make<CMixParamBoolEx>(impl, NoteMsg(0x10), 1, 1, NoteMsg(0x17), 1, nullptr, 0);
    arm.BindParam(kBuses, 0, kRecordArm, 1);
    // The bind comes before the disconnect, so the parameter already is a write-all switch when
    // the host mixer goes away. Setting it then has to report E_UNEXPECTED.
    surface->Disconnect();
    EXPECT_EQ(E_UNEXPECTED, arm.SetHostValue(1.0f, 1));
}
