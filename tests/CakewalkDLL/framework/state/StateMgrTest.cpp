// The state manager: registration by id, queued changes and their flush,
// and delayed changes on the timer service with an injected clock.
#include <string>

#include "ManualClock.h"
#include "StateTestSupport.h"

namespace {

using StateMgrTest = StateFixture;

// Appends "id=value" to a shared log whenever its state is told a value.
class LoggingListener : public CStateListener {
public:
    LoggingListener(CControlSurface* surface, CStateShifter* state, std::vector<std::string>& log)
        : CStateListener(surface, state), m_log(log)
    {
    }
    HRESULT OnStateChange(int value) override
    {
        m_log.push_back(std::to_string(GetStateId()) + "=" + std::to_string(value));
        if (onChange) {
            auto action = onChange;
            onChange = nullptr;  // once
            action();
        }
        return S_OK;
    }
    std::function<void()> onChange;

private:
    std::vector<std::string>& m_log;
};

}  // namespace

TEST_F(StateMgrTest, StatesRegisterByIdAndTheFirstKeepsAnId)
{
    CStateShifter& first = MakeState(5, 1);
    EXPECT_EQ(&first, Mgr().FindState(5));
    EXPECT_EQ(nullptr, Mgr().FindState(6));
    {
        CStateShifter duplicate(impl, 5, 2);
        EXPECT_EQ(&first, Mgr().FindState(5));
        EXPECT_EQ(0, Mgr().RegisterState(&duplicate));
        EXPECT_EQ(0, Mgr().UnregisterState(&duplicate));
        EXPECT_EQ(&first, Mgr().FindState(5));
    }
    // The duplicate's destruction leaves the registered state in place.
    EXPECT_EQ(&first, Mgr().FindState(5));
    EXPECT_EQ(0, Mgr().RegisterState(nullptr));
    EXPECT_EQ(0, Mgr().UnregisterState(nullptr));

    EXPECT_EQ(1, Mgr().UnregisterState(&first));
    EXPECT_EQ(nullptr, Mgr().FindState(5));
    EXPECT_EQ(0, Mgr().UnregisterState(&first));
    EXPECT_EQ(1, Mgr().RegisterState(&first));
    EXPECT_EQ(&first, Mgr().FindState(5));
}

TEST_F(StateMgrTest, FlushAppliesInAscendingIdOrder)
{
    std::vector<std::string> log;
    CStateShifter& one = MakeState(1, 0);
    CStateShifter& nineteen = MakeState(19, 0);
    LoggingListener a(impl, &nineteen, log);
    LoggingListener b(impl, &one, log);

    Mgr().SetState(19, 1);
    Mgr().SetState(1, 2);
    EXPECT_EQ(0, one.GetValue());  // only recorded
    EXPECT_TRUE(log.empty());
    Mgr().FlushStates();
    EXPECT_EQ((std::vector<std::string>{"1=2", "19=1"}), log);
    Mgr().FlushStates();  // forgotten once applied
    EXPECT_EQ(2u, log.size());
}

TEST_F(StateMgrTest, RequestsForOneIdCoalesce)
{
    CStateShifter& state = MakeState(19, 0);
    RecordingStateListener& listener = Listen(state);
    for (int value : {1, 7, 3})
        Mgr().SetState(19, value);
    Mgr().FlushStates();
    EXPECT_EQ(std::vector<int>{3}, listener.told);
    EXPECT_EQ(3, state.GetValue());
}

TEST_F(StateMgrTest, ChangesRecordedDuringAFlush)
{
    std::vector<std::string> log;
    CStateShifter& s1 = MakeState(1, 0);
    CStateShifter& s2 = MakeState(2, 0);
    CStateShifter& s4 = MakeState(4, 0);
    LoggingListener l1(impl, &s1, log);
    LoggingListener l2(impl, &s2, log);
    LoggingListener l4(impl, &s4, log);
    // State 1 asks for state 4 (higher: this flush) and for itself again
    // (not higher: next flush); state 4 asks for state 2 (lower: next flush).
    l1.onChange = [&] {
        Mgr().SetState(4, 9);
        Mgr().SetState(1, 5);
    };
    l4.onChange = [&] { Mgr().SetState(2, 7); };

    Mgr().SetState(1, 3);
    Mgr().FlushStates();
    EXPECT_EQ((std::vector<std::string>{"1=3", "4=9"}), log);
    EXPECT_EQ(0, s2.GetValue());

    Mgr().FlushStates();
    EXPECT_EQ((std::vector<std::string>{"1=3", "4=9", "1=5", "2=7"}), log);
}

TEST_F(StateMgrTest, ChangeForAnIdWithoutAStateIsDropped)
{
    Mgr().SetState(99, 4);
    Mgr().FlushStates();
    CStateShifter& late = MakeState(99, 0);
    Mgr().FlushStates();
    EXPECT_EQ(0, late.GetValue());
}

TEST_F(StateMgrTest, FlushPassesThroughTheStatesRules)
{
    CStateShifter& state = MakeState(3, 2, 0, 4);
    state.SetSkipIfSame(TRUE);
    RecordingStateListener& listener = Listen(state);
    Mgr().SetState(3, 60);
    Mgr().FlushStates();
    EXPECT_EQ(4, state.GetValue());
    Mgr().SetState(3, 4);  // the same value: skipped
    Mgr().FlushStates();
    EXPECT_EQ(std::vector<int>{4}, listener.told);
}

TEST_F(StateMgrTest, LoadedStatesTakeOverTheChangesRecordedForThem)
{
    CStateShifter& container = MakeState(1, 0, 0, 2);
    CStateShifter& follower = MakeState(2, 3);
    CStateShifter& loose = MakeState(6, 1);
    loose.SetPersistent(FALSE);
    CStateShifter& requested = MakeState(5, 1);
    CStateShifter& untouched = MakeState(8, 1);
    // Re-applies the followers' values whenever the container changes, as a
    // bank shifter re-applies its own.
    std::vector<std::string> log;
    LoggingListener reapplier(impl, &container, log);
    reapplier.onChange = [&] {
        Mgr().SetState(2, follower.GetValue());
        Mgr().SetState(6, loose.GetValue());
    };
    Mgr().SetState(5, 77);  // recorded before the load
    Mgr().SetState(8, 77);

    Mgr().ApplyLoadedStates({{1, 1}, {2, 40}, {5, 8}, {6, 9}, {7, 3}});
    EXPECT_EQ(40, follower.GetValue());
    Mgr().FlushStates();
    EXPECT_EQ(1, container.GetValue());
    EXPECT_EQ(40, follower.GetValue()) << "re-applied with the loaded value, not the one it held";
    EXPECT_EQ(8, requested.GetValue()) << "the load wins over an earlier request";
    EXPECT_EQ(1, loose.GetValue()) << "not persistent: not loaded, its change applied as recorded";
    EXPECT_EQ(77, untouched.GetValue()) << "not in the stream";
}

// ---- Delayed changes on the injected clock ----------------------------------

namespace {

class StateDelayTest : public StateFixture {
protected:
    // Replaces the system clock before the surface and its timer exist.
    CManualClock clock;

    int TimerStarts() const
    {
        int starts = 0;
        for (const std::string& call : clock.TimerCalls())
            starts += call.rfind("timeSetEvent", 0) == 0;
        return starts;
    }
};

}  // namespace

TEST_F(StateDelayTest, ReplacingTheHeadMovesTheOneQueuedChange)
{
    CStateShifter& state = MakeState(21, 5, 0, 10);
    RecordingStateListener& listener = Listen(state);

    Mgr().SetStateDelayed(21, 0, 2000, TRUE);  // t
    clock.RunTicks(150);                       // t + 1500
    Mgr().FlushStates();
    EXPECT_EQ(5, state.GetValue());
    Mgr().SetStateDelayed(21, 0, 2000, TRUE);  // now due at t + 3500

    clock.RunTicks(199);  // t + 3490: past the first due time, not the second
    Mgr().FlushStates();
    EXPECT_EQ(5, state.GetValue());

    clock.RunTicks(1);  // t + 3500: recorded, applied at the next flush
    EXPECT_EQ(5, state.GetValue());
    Mgr().FlushStates();
    EXPECT_EQ(0, state.GetValue());
    EXPECT_EQ(std::vector<int>{0}, listener.told);

    clock.RunTicks(300);
    Mgr().FlushStates();
    EXPECT_EQ(std::vector<int>{0}, listener.told);  // recorded once
    EXPECT_EQ(1, TimerStarts());
}

TEST_F(StateDelayTest, WithoutReplaceHeadEveryRequestWaits)
{
    CStateShifter& state = MakeState(21, 5, 0, 10);
    RecordingStateListener& listener = Listen(state);
    Mgr().SetStateDelayed(21, 1, 200, FALSE);
    clock.RunTicks(15);
    Mgr().SetStateDelayed(21, 2, 200, FALSE);

    clock.RunTicks(5);  // +200
    Mgr().FlushStates();
    EXPECT_EQ(std::vector<int>{1}, listener.told);
    clock.RunTicks(15);  // +350, the second due
    Mgr().FlushStates();
    EXPECT_EQ((std::vector<int>{1, 2}), listener.told);
}

TEST_F(StateDelayTest, ReplaceHeadOnlyReplacesTheChangeDueNext)
{
    CStateShifter& a = MakeState(21, 5, 0, 10);
    CStateShifter& b = MakeState(22, 5, 0, 10);
    Mgr().SetStateDelayed(22, 7, 100, FALSE);
    Mgr().SetStateDelayed(21, 0, 300, TRUE);  // head is 22: queued beside it
    Mgr().SetStateDelayed(22, 8, 500, TRUE);  // head is 22: moved behind 21

    clock.RunTicks(10);  // +100: the old head's time has passed
    Mgr().FlushStates();
    EXPECT_EQ(5, b.GetValue());
    clock.RunTicks(20);  // +300
    Mgr().FlushStates();
    EXPECT_EQ(0, a.GetValue());
    EXPECT_EQ(5, b.GetValue());
    clock.RunTicks(20);  // +500
    Mgr().FlushStates();
    EXPECT_EQ(8, b.GetValue());
}

TEST_F(StateDelayTest, ManagerTicksOnlyWhileChangesWait)
{
    CStateShifter& a = MakeState(21, 5, 0, 10);
    CStateShifter& b = MakeState(22, 5, 0, 10);
    EXPECT_EQ(0, clock.ActiveTimers());
    EXPECT_EQ(0, TimerStarts());

    Mgr().SetStateDelayed(21, 1, 30, FALSE);
    EXPECT_EQ(1, clock.ActiveTimers());
    Mgr().SetStateDelayed(22, 2, 50, FALSE);
    EXPECT_EQ(1, TimerStarts());  // scheduled once, by the first

    clock.RunTicks(3);
    Mgr().FlushStates();
    EXPECT_EQ(1, a.GetValue());
    EXPECT_EQ(5, b.GetValue());
    EXPECT_EQ(1, clock.ActiveTimers());  // one change still waits

    clock.RunTicks(2);
    Mgr().FlushStates();
    EXPECT_EQ(2, b.GetValue());
    EXPECT_EQ(0, clock.ActiveTimers());  // drained: unscheduled

    // A new delayed change schedules again.
    Mgr().SetStateDelayed(21, 3, 10, FALSE);
    EXPECT_EQ(2, TimerStarts());
    clock.RunTicks(1);
    EXPECT_EQ(0, clock.ActiveTimers());
    Mgr().FlushStates();
    EXPECT_EQ(3, a.GetValue());
}

TEST_F(StateDelayTest, DueTimesSurviveTheClockWrap)
{
    CStateShifter& afterWrap = MakeState(21, 0, 0, 10);
    CStateShifter& beforeWrap = MakeState(22, 0, 0, 10);
    clock.SetMediaTime(0xFFFFFF00u);
    Mgr().SetStateDelayed(21, 1, 0x180, FALSE);  // due 0x00000080
    Mgr().SetStateDelayed(22, 1, 0x80, FALSE);   // due 0xFFFFFF80: comes first

    clock.RunTicks(12);  // 0xFFFFFF78
    Mgr().FlushStates();
    EXPECT_EQ(0, beforeWrap.GetValue());
    clock.RunTicks(1);  // 0xFFFFFF82
    Mgr().FlushStates();
    EXPECT_EQ(1, beforeWrap.GetValue());
    EXPECT_EQ(0, afterWrap.GetValue());
    clock.RunTicks(25);  // 0x0000007C
    Mgr().FlushStates();
    EXPECT_EQ(0, afterWrap.GetValue());
    clock.RunTicks(1);  // 0x00000086
    Mgr().FlushStates();
    EXPECT_EQ(1, afterWrap.GetValue());
}

TEST_F(StateDelayTest, ZeroDelayIsRecordedAtTheNextTick)
{
    CStateShifter& state = MakeState(21, 0, 0, 10);
    Mgr().SetStateDelayed(21, 4, 0, FALSE);
    Mgr().FlushStates();
    EXPECT_EQ(0, state.GetValue());
    clock.RunTicks(1);
    Mgr().FlushStates();
    EXPECT_EQ(4, state.GetValue());
}

TEST_F(StateDelayTest, DestroyedManagerLeavesTheTimer)
{
    auto extra = std::make_unique<CStateMgr>(impl);
    extra->SetStateDelayed(21, 1, 1000, FALSE);
    EXPECT_EQ(1, clock.ActiveTimers());
    extra.reset();
    EXPECT_EQ(0, clock.ActiveTimers());
}

// One run on the system's own multimedia timer.
TEST_F(StateMgrTest, DelayedChangeOnTheRealTimer)
{
    CStateShifter& state = MakeState(21, 0, 0, 10);
    const DWORD start = timeGetTime();
    Mgr().SetStateDelayed(21, 6, 30, FALSE);
    // Bounded wait: the change is due after 30 ms.
    while (state.GetValue() != 6 && timeGetTime() - start < 3000) {
        Sleep(5);
        Mgr().FlushStates();
    }
    EXPECT_EQ(6, state.GetValue());
    EXPECT_GE(timeGetTime() - start, 30u);
}
