// MIDI-driven transitions of a numbered state: exact keys, absolute targets,
// relative steps, conditions on other states, and the message listening.
#include <climits>

#include "midi/MidiInputRouter.h"
#include "midi/MidiMsg.h"
#include "state/StateTransition.h"
#include "StateTestSupport.h"

namespace {

// Controller 7 on channel 1: B0 07 vv.
DWORD Controller7(BYTE value) { return 0xB0u | (0x07u << 8) | (DWORD(value) << 16); }

// Gives each test two controller messages, `button` for controller 7 and `other` for controller 8,
// to serve as transition keys. Transitions refer to them by pointer, so they must outlive the
// states.
class StateTransitionTest : public StateFixture {
protected:
    void SetUp() override
    {
        // The base runs first because the messages are built on `impl`.
        StateFixture::SetUp();
        button = std::make_unique<CMidiMsg>(impl);
        button->SetType(CMidiMsg::kController);
        button->SetController(7);
        other = std::make_unique<CMidiMsg>(impl);
        other->SetType(CMidiMsg::kController);
        other->SetController(8);
    }
    // The base fixture drops listeners before states, but here the states go first. That works
    // because a destroyed state leaves its listeners without a state to call.
    void TearDown() override
    {
        // States leave their messages before the messages go.
        states.clear();
        button.reset();
        other.reset();
        StateFixture::TearDown();
    }

    std::unique_ptr<CMidiMsg> button;
    std::unique_ptr<CMidiMsg> other;
};

}  // namespace

// An absolute target is the new value, while a relative one is added to the current value; the
// result then meets the state's clamp or wrap. In 0..3 with wrap, 3 + 1 gives 0 and 0 - 1 gives 3.
// The sum must not overflow: 10 + INT_MAX in 32 bits would turn negative and clamp to -5 instead
// of 10.
TEST_F(StateTransitionTest, TargetsAndSteps)
{
    struct Case {
        const char* name;
        int initial;
        int min, max;
        BOOL wrap;
        int target;
        BOOL absolute;
        HRESULT result;
        int expected;
    };
    const Case cases[] = {
        {"absolute target", 1, 0, 10, FALSE, 6, TRUE, S_OK, 6},
        {"relative step up", 3, 0, 10, FALSE, 2, FALSE, S_OK, 5},
        {"relative step down clamps at min", 3, 0, 10, FALSE, -8, FALSE, S_OK, 0},
        {"relative step up clamps at max", 9, 0, 10, FALSE, 4, FALSE, S_OK, 10},
        {"relative step wraps", 3, 0, 3, TRUE, 1, FALSE, S_OK, 0},
        {"relative step down wraps", 0, 0, 3, TRUE, -1, FALSE, S_OK, 3},
        {"relative step past INT_MAX stops at max", 10, -5, 10, FALSE, INT_MAX, FALSE, S_OK, 10},
        {"relative step past INT_MIN stops at min", -5, -5, 10, FALSE, INT_MIN, FALSE, S_OK, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStateShifter state(impl, 30, c.initial);
        state.SetMin(c.min);
        state.SetMax(c.max);
        state.SetWrap(c.wrap);
        // The absolute target 6 lies inside its row's bounds, so adding it does not widen the
        // range under test.
        ASSERT_EQ(S_OK, state.AddTransition(button.get(), 1, c.target, c.absolute));
        EXPECT_EQ(c.result, state.OnMsgValue(button.get(), 1));
        EXPECT_EQ(c.expected, state.GetValue());
    }
}

// The key is the pair of message and exact value. Neighbouring values 0 and 2, or value 1 from the
// other message, answer S_FALSE and leave the state alone.
TEST_F(StateTransitionTest, KeysMatchOnlyTheirMessageAndExactValue)
{
    CStateShifter& state = MakeState(30, 2, 0, 10);
    state.AddTransition(button.get(), 1, 5, TRUE);
    EXPECT_EQ(S_FALSE, state.OnMsgValue(button.get(), 0));
    EXPECT_EQ(S_FALSE, state.OnMsgValue(button.get(), 2));
    EXPECT_EQ(S_FALSE, state.OnMsgValue(other.get(), 1));
    EXPECT_EQ(2, state.GetValue());
    EXPECT_EQ(S_OK, state.OnMsgValue(button.get(), 1));
    EXPECT_EQ(5, state.GetValue());
}

// Several transitions may share one key. They are tried in the order they were added, and the
// first whose conditions all hold decides the new value.
TEST_F(StateTransitionTest, FirstTransitionWhoseConditionsHoldWins)
{
    CStateShifter& mode = MakeState(40, 0, 0, 5);
    CStateShifter& shift = MakeState(41, 0, 0, 1);
    CStateShifter& state = MakeState(30, 0, 0, 10);
    CStateTransition* first = nullptr;
    CStateTransition* second = nullptr;
    CStateTransition* third = nullptr;
    // The last argument returns the new transition, which AddCondition needs to know where its
    // condition belongs.
    state.AddTransition(button.get(), 1, 5, TRUE, &first);
    state.AddTransition(button.get(), 1, 6, TRUE, &second);
    state.AddTransition(button.get(), 1, 7, TRUE, &third);
    ASSERT_NE(nullptr, first);
    // Adding under a key already in use makes a separate transition instead of returning or
    // replacing the earlier one.
    ASSERT_NE(first, second);
    // first: mode 1 and shift 1; second: mode 1; third: mode 2.
    EXPECT_EQ(S_OK, state.AddCondition(first, 40, 1));
    // Conditions on one transition are combined with "and": with mode 1 and shift 0, `first` fails
    // here and `second` gives 6.
    EXPECT_EQ(S_OK, state.AddCondition(first, 41, 1));
    EXPECT_EQ(S_OK, state.AddCondition(second, 40, 1));
    EXPECT_EQ(S_OK, state.AddCondition(third, 40, 2));

    struct Case {
        int mode, shift;
        HRESULT result;
        int expected;
    };
    const Case cases[] = {
        {1, 1, S_OK, 5},     // first and second hold: the first is taken
        {1, 0, S_OK, 6},     // only the second
        {2, 1, S_OK, 7},     // only the third
        {0, 1, S_FALSE, 0},  // none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " shift " + std::to_string(c.shift));
        // Resets the state between rows. Without it the last row, where nothing matches, would
        // still show the 7 left by the row before.
        state.ApplyValue(0);
        mode.SetValue(c.mode);
        shift.SetValue(c.shift);
        EXPECT_EQ(c.result, state.OnMsgValue(button.get(), 1));
        EXPECT_EQ(c.expected, state.GetValue());
    }
}

TEST_F(StateTransitionTest, ConditionOnAMissingStateNeverHolds)
{
    CStateShifter& state = MakeState(30, 0, 0, 10);
    CStateTransition* transition = nullptr;
    state.AddTransition(button.get(), 1, 5, TRUE, &transition);
    state.AddCondition(transition, 0x00770001, 0);
    EXPECT_EQ(S_FALSE, state.OnMsgValue(button.get(), 1));
    EXPECT_EQ(0, state.GetValue());
    // 0xFFFFFFFF, what a missing state reads as, is not a match either.
    CStateTransition* unmatched = nullptr;
    // Keyed on value 2, so the transition already stored under value 1 plays no part in this
    // check.
    state.AddTransition(button.get(), 2, 5, TRUE, &unmatched);
    state.AddCondition(unmatched, 0x00770001, 0xFFFFFFFF);
    EXPECT_EQ(S_FALSE, state.OnMsgValue(button.get(), 2));
}

// The signed value is compared as 32 unsigned bits, so -1 meets 0xFFFFFFFF. The same number fails
// for a missing state, so a condition must tell a state that holds -1 from one that does not
// exist.
TEST_F(StateTransitionTest, ConditionsCompareTheValueAsUnsigned)
{
    CStateShifter& sign = MakeState(40, -1, -5, 5);
    CStateShifter& state = MakeState(30, 0, 0, 10);
    CStateTransition* transition = nullptr;
    state.AddTransition(button.get(), 1, 5, TRUE, &transition);
    state.AddCondition(transition, 40, 0xFFFFFFFF);
    EXPECT_EQ(S_OK, state.OnMsgValue(button.get(), 1));
    EXPECT_EQ(-1, sign.GetValue());
}

TEST_F(StateTransitionTest, ConditionOnANullTransitionIsRefused)
{
    CStateShifter& state = MakeState(30, 0);
    EXPECT_EQ(E_INVALIDARG, state.AddCondition(nullptr, 1, 1));
}

TEST_F(StateTransitionTest, TransitionOnANullMessageIsRefused)
{
    CStateShifter& state = MakeState(30, 0, 0, 2);
    // A marker address that is compared but never dereferenced. It shows that a refused call
    // leaves the out parameter unwritten.
    CStateTransition* out = reinterpret_cast<CStateTransition*>(0x1);
    EXPECT_EQ(E_POINTER, state.AddTransition(nullptr, 1, 7, TRUE, &out));
    EXPECT_EQ(reinterpret_cast<CStateTransition*>(0x1), out);
    // An absolute 7 would have raised max to 7, so the refusal has to come before the bounds are
    // widened.
    EXPECT_EQ(2, state.GetMax());
}

// An absolute target outside the range moves the nearer bound out to it; otherwise 7 would be
// clamped back to 2 when the transition fires. A step is a distance and not a value, so 50 and -50
// leave the bounds alone.
TEST_F(StateTransitionTest, AbsoluteTargetsWidenTheBounds)
{
    CStateShifter& state = MakeState(30, 0, 0, 2);
    state.AddTransition(button.get(), 1, 7, TRUE);
    EXPECT_EQ(7, state.GetMax());
    EXPECT_EQ(0, state.GetMin());
    state.AddTransition(button.get(), 2, -3, TRUE);
    EXPECT_EQ(-3, state.GetMin());
    EXPECT_EQ(7, state.GetMax());
    // Relative steps do not.
    state.AddTransition(button.get(), 3, 50, FALSE);
    state.AddTransition(button.get(), 4, -50, FALSE);
    EXPECT_EQ(-3, state.GetMin());
    EXPECT_EQ(7, state.GetMax());
}

TEST_F(StateTransitionTest, MessageInputMovesTheStateThroughTheSurface)
{
    CStateShifter& state = MakeState(30, 0, 0, 3);
    // Three keys: 127 on `button` steps up by one, 1 on `button` resets to 0, and 127 on `other`
    // jumps to 3.
    state.AddTransition(button.get(), 127, 1, FALSE);
    state.AddTransition(button.get(), 1, 0, TRUE);
    state.AddTransition(other.get(), 127, 3, TRUE);
    RecordingStateListener& listener = Listen(state);
    // Both messages are registered by now, though the test did not register them itself.
    EXPECT_TRUE(impl->GetInputRouter()->IsRegistered(button.get()));
    EXPECT_TRUE(impl->GetInputRouter()->IsRegistered(other.get()));

    // The low byte is the status, then controller, then value, so 0x7F08B0 is controller 8 with
    // value 127 and reaches `other`. Value 64 has no transition, so the state stays at 2.
    const struct {
        DWORD message;
        int expected;
    } steps[] = {
        {Controller7(127), 1}, {Controller7(127), 2}, {Controller7(64), 2},
        {Controller7(1), 0},   {0x7F08B0, 3},         {Controller7(127), 3},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(S_OK, surface->MidiInShortMsg(step.message));
        EXPECT_EQ(step.expected, state.GetValue());
    }
    // Five entries for six messages: 64 tells nothing, while the last step, 3 + 1 clamped to 3, is
    // told again because skip-if-same is not set.
    EXPECT_EQ((std::vector<int>{1, 2, 0, 3, 3}), listener.told);
}

TEST_F(StateTransitionTest, DestroyedStateLeavesItsMessages)
{
    auto state = std::make_unique<CStateShifter>(impl, 30, 0);
    // Two keys on one message: the state has to let go of both before `button` counts as having no
    // listeners.
    state->AddTransition(button.get(), 1, 1, TRUE);
    state->AddTransition(button.get(), 2, 2, TRUE);
    state->AddTransition(other.get(), 1, 1, TRUE);
    // Checked first, so that the FALSE below shows a registration that ended rather than one that
    // never began.
    ASSERT_TRUE(impl->GetInputRouter()->IsRegistered(button.get()));
    state.reset();
    // Without listeners the messages are no longer watched.
    EXPECT_FALSE(impl->GetInputRouter()->IsRegistered(button.get()));
    EXPECT_FALSE(impl->GetInputRouter()->IsRegistered(other.get()));
}
