// Following states: single-state listeners, subscriptions by id that report
// the current value at once, states destroyed before their listeners, and
// the mux that enables one state by the value of another.
#include "state/StateShifterMux.h"
#include "state/StateSubscription.h"
#include "StateTestSupport.h"

using StateSubscriptionTest = StateFixture;

TEST_F(StateSubscriptionTest, SubscriptionReportsTheCurrentValueAtOnce)
{
    CStateShifter& state = MakeState(0x00010003, 42);
    RecordingMultiListener owner(impl);
    EXPECT_EQ(S_OK, owner.Subscribe(0x00010003));
    ASSERT_EQ(1u, owner.told.size());
    EXPECT_EQ(std::make_pair(DWORD(0x00010003), 42), owner.told[0]);

    state.SetValue(7);
    EXPECT_EQ(std::make_pair(DWORD(0x00010003), 7), owner.told.back());
    EXPECT_EQ(2u, owner.told.size());
}

TEST_F(StateSubscriptionTest, SubscribingTwiceMakesOneSubscription)
{
    CStateShifter& state = MakeState(3, 1);
    RecordingMultiListener owner(impl);
    EXPECT_EQ(S_OK, owner.Subscribe(3));
    EXPECT_EQ(S_OK, owner.Subscribe(3));
    EXPECT_EQ(1u, owner.told.size());  // only the first reports
    state.SetValue(2);
    EXPECT_EQ(2u, owner.told.size());  // told once per change
}

TEST_F(StateSubscriptionTest, UnsubscribeStopsReportsAndRefusesUnknownIds)
{
    CStateShifter& state = MakeState(3, 1);
    RecordingMultiListener owner(impl);
    owner.Subscribe(3);
    EXPECT_EQ(S_OK, owner.Unsubscribe(3));
    EXPECT_FALSE(owner.IsSubscribed(3));
    state.SetValue(9);
    EXPECT_EQ(1u, owner.told.size());
    EXPECT_EQ(E_UNEXPECTED, owner.Unsubscribe(3));
    EXPECT_EQ(E_UNEXPECTED, owner.Unsubscribe(4));
}

TEST_F(StateSubscriptionTest, MissingStateReportsNothing)
{
    RecordingMultiListener owner(impl);
    EXPECT_EQ(S_OK, owner.Subscribe(0x00090009));
    EXPECT_TRUE(owner.told.empty());
    EXPECT_EQ(static_cast<int>(0xFFFFFFFF), owner.GetStateValue(0x00090009));

    // A state registered later under that id is not followed by the old
    // subscription, which holds no state.
    CStateShifter& late = MakeState(0x00090009, 1);
    late.SetValue(2);
    EXPECT_TRUE(owner.told.empty());
    EXPECT_EQ(2, owner.GetStateValue(0x00090009));
}

TEST_F(StateSubscriptionTest, ListenerForAnUnknownIdHoldsNoState)
{
    RecordingStateListener listener(impl, DWORD(55));
    EXPECT_EQ(nullptr, listener.GetState());
    EXPECT_EQ(0xFFFFFFFFu, listener.GetStateId());
}

TEST_F(StateSubscriptionTest, ListenerByIdAttachesToTheRegisteredState)
{
    CStateShifter& state = MakeState(55, 0);
    RecordingStateListener listener(impl, DWORD(55));
    EXPECT_EQ(&state, listener.GetState());
    EXPECT_TRUE(listener.told.empty());  // a plain listener is not told the current value
    state.SetValue(4);
    EXPECT_EQ(std::vector<int>{4}, listener.told);
}

TEST_F(StateSubscriptionTest, OwnerMayVetoThroughItsSubscription)
{
    CStateShifter& state = MakeState(8, 2);
    state.SetVetoable(TRUE);
    RecordingMultiListener owner(impl);
    owner.Subscribe(8);
    owner.allow = FALSE;
    EXPECT_EQ(S_FALSE, state.SetValue(5));
    EXPECT_EQ(2, state.GetValue());
    owner.allow = TRUE;
    EXPECT_EQ(S_OK, state.SetValue(5));
    EXPECT_EQ(5, state.GetValue());
}

TEST_F(StateSubscriptionTest, SubscriptionWithoutOwnerAnswersUnexpected)
{
    CStateShifter& state = MakeState(8, 2);
    CStateSubscription orphan(impl, nullptr, 8);
    EXPECT_EQ(E_UNEXPECTED, orphan.OnStateChange(3));
    EXPECT_TRUE(orphan.CanChange());
    EXPECT_EQ(S_OK, state.SetValue(3));  // its answer is ignored
}

TEST_F(StateSubscriptionTest, DefaultMultiListenerAllowsAndAnswersOne)
{
    CMultiStateListener plain(impl);
    EXPECT_EQ(S_FALSE, plain.OnStateChange(1, 2));
    EXPECT_TRUE(plain.CanChange(1));
    EXPECT_EQ(impl, plain.GetSurface());
}

TEST_F(StateSubscriptionTest, DestroyedStateLeavesItsListenersWithoutAState)
{
    auto state = std::make_unique<CStateShifter>(impl, 12, 1);
    RecordingStateListener listener(impl, state.get());
    RecordingMultiListener owner(impl);
    owner.Subscribe(12);
    state.reset();

    EXPECT_EQ(nullptr, listener.GetState());
    EXPECT_EQ(0xFFFFFFFFu, listener.GetStateId());
    EXPECT_EQ(nullptr, Mgr().FindState(12));
    // A new state under the same id reaches neither of them.
    CStateShifter& next = MakeState(12, 0);
    next.SetValue(6);
    EXPECT_TRUE(listener.told.empty());
    EXPECT_EQ(1u, owner.told.size());
    EXPECT_EQ(S_OK, owner.Unsubscribe(12));  // does not touch the destroyed state
}

TEST_F(StateSubscriptionTest, UnsubscribeAllOnDestruction)
{
    CStateShifter& a = MakeState(1, 0);
    CStateShifter& b = MakeState(2, 0);
    {
        RecordingMultiListener owner(impl);
        owner.Subscribe(1);
        owner.Subscribe(2);
    }
    // The destroyed owner's subscriptions have left both states.
    EXPECT_EQ(S_OK, a.SetValue(3));
    EXPECT_EQ(S_OK, b.SetValue(3));
}

TEST_F(StateSubscriptionTest, MuxEnablesTheStateOfTheWatchedValue)
{
    CStateShifter& watched = MakeState(20, 0, 0, 5);
    CStateShifter& page0 = MakeState(21, 0);
    CStateShifter& page1 = MakeState(22, 0);
    CStateShifter& page2 = MakeState(23, 0);
    page1.SetEnabled(FALSE);

    CStateShifterMux mux(impl, 20);
    EXPECT_EQ(S_OK, mux.AddShifter(&page0, 0));
    EXPECT_EQ(S_OK, mux.AddShifter(&page1, 1));
    EXPECT_EQ(S_OK, mux.AddShifter(&page2, 2));
    EXPECT_EQ(E_UNEXPECTED, mux.AddShifter(&page0, 2));
    EXPECT_EQ(E_POINTER, mux.AddShifter(nullptr, 3));
    // Neither construction nor AddShifter applies the rule.
    EXPECT_TRUE(page0.IsEnabled());
    EXPECT_FALSE(page1.IsEnabled());
    EXPECT_TRUE(page2.IsEnabled());

    struct Case {
        int watchedValue;
        BOOL enabled[3];
    };
    const Case cases[] = {
        {1, {FALSE, TRUE, FALSE}}, {2, {FALSE, FALSE, TRUE}}, {0, {TRUE, FALSE, FALSE}}, {4, {FALSE, FALSE, FALSE}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("watched value " + std::to_string(c.watchedValue));
        watched.SetValue(c.watchedValue);
        EXPECT_EQ(c.enabled[0], page0.IsEnabled());
        EXPECT_EQ(c.enabled[1], page1.IsEnabled());
        EXPECT_EQ(c.enabled[2], page2.IsEnabled());
        // The enabled one (if any) takes values; the others refuse.
        EXPECT_EQ(c.enabled[0] ? S_OK : S_FALSE, page0.SetValue(9));
        EXPECT_EQ(c.enabled[2] ? S_OK : S_FALSE, page2.SetValue(9));
    }
}
