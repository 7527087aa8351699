// The timer manager on the manual clock: starting and stopping the multimedia
// timer with the set of clients, periods, one-shot and periodic clients, and
// clients that change the set from inside their callback.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ManualClock.h"
#include "timer/Clock.h"
#include "timer/TimerManager.h"
#include "TimerTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// The calls that starting the timer makes, in order: the resolution is requested before the event
// is set. The event's logged arguments are delay, resolution and flags.
const Calls kStart = {"timeBeginPeriod(10)", "timeSetEvent(10,10,0x101)"};
// Stopping undoes the start in reverse, and timeEndPeriod must get the same value as
// timeBeginPeriod.
const Calls kStop = {"timeKillEvent", "timeEndPeriod(10)"};

// Takes a by value, so appending to it leaves constants such as kStart unchanged.
Calls Join(Calls a, const Calls& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Ticks until the client has fired once; 0 when it does not fire within limit.
int TicksToFirstFiring(CManualClock& clock, CountingClient& client, int limit = 100)
{
    // Runs single ticks so that the count is exact. The client must not have fired before, or the
    // first tick would already be reported as a hit.
    for (int tick = 1; tick <= limit; ++tick) {
        clock.RunTicks(1);
        if (client.fired > 0)
            return tick;
    }
    return 0;
}

class TimerManagerTest : public ::testing::Test {
protected:
    // As a fixture member it outlives the managers local to each test, whose destructors still
    // stop their timers through it.
    CManualClock clock;
};

}  // namespace

TEST_F(TimerManagerTest, PeriodIsTheDelayInTenMillisecondTicksWhateverTheSystemResolution)
{
    struct Case {
        UINT periodMin;  // what the system reports
        WORD ms;
        int ticks;
    };
    // The delay is divided by 10 and rounded down, with a minimum of one tick: 25 ms gives 2 and 5
    // ms gives 1. A system minimum of 30 does not stretch the tick, so 60 ms is still 6 ticks.
    const Case cases[] = {
        {1, 5, 1},    {1, 10, 1},  {1, 19, 1},  {1, 20, 2}, {1, 25, 2},
        {1, 100, 10}, {16, 20, 2}, {16, 25, 2}, {16, 5, 1}, {30, 60, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("periodMin " + std::to_string(c.periodMin) + ", " + std::to_string(c.ms) + " ms");
        clock.SetDevCaps(TIMERR_NOERROR, c.periodMin);
        CTimerManager timer(nullptr);
        CountingClient client;
        ASSERT_EQ(S_OK, timer.ScheduleClient(&client, c.ms));
        EXPECT_EQ(c.ticks, TicksToFirstFiring(clock, client));
        // Stops the timer while the client still exists; declared after the manager, the client is
        // destroyed before it.
        timer.EnableTimer(FALSE);
    }
}

TEST_F(TimerManagerTest, TimerResolutionIsTheSystemMinimumWhenAboveTenMilliseconds)
{
    struct Case {
        MMRESULT capsResult;
        UINT periodMin;
        WORD resolution;
    };
    // The resolution is the larger of 10 and the reported minimum, so 1 gives 10 and 16 gives 16.
    // When the query fails, the reported 16 is ignored and 10 is used.
    const Case cases[] = {
        {TIMERR_NOERROR, 1, 10}, {TIMERR_NOERROR, 10, 10}, {TIMERR_NOERROR, 16, 16}, {TIMERR_NOCANDO, 16, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE("periodMin " + std::to_string(c.periodMin));
        clock.SetDevCaps(c.capsResult, c.periodMin);
        // The log runs on from case to case, so each one starts with an empty log.
        clock.ClearTimerCalls();
        {
            CTimerManager timer(nullptr);
            EXPECT_EQ(c.resolution, timer.GetResolution());
            CountingClient client;
            timer.ScheduleClient(&client, 10);
        }
        const std::string res = std::to_string(c.resolution);
        // The last two calls come from leaving the inner scope. Only the resolution varies; the
        // event's delay stays 10 even when the resolution is 16.
        EXPECT_EQ((Calls{"timeBeginPeriod(" + res + ")", "timeSetEvent(10," + res + ",0x101)", "timeKillEvent",
                         "timeEndPeriod(" + res + ")"}),
                  clock.TimerCalls());
    }
}

TEST_F(TimerManagerTest, TimerRunsExactlyWhileSomeClientIsScheduled)
{
    CTimerManager timer(nullptr);
    CountingClient first, second;
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_TRUE(clock.TimerCalls().empty());

    EXPECT_EQ(S_OK, timer.ScheduleClient(&first, 10));
    EXPECT_EQ(kStart, clock.TimerCalls());
    EXPECT_TRUE(timer.IsRunning());
    // The manager passes its own address as the event's user data, which ties a tick to its
    // manager.
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&timer), clock.LastUser());

    EXPECT_EQ(S_OK, timer.ScheduleClient(&second, 20));
    EXPECT_EQ(S_OK, timer.ScheduleClient(&first, 30));  // rescheduled, not added
    // The second client is still scheduled, so this removal must leave the timer alone.
    EXPECT_EQ(S_OK, timer.ScheduleClient(&first, 0));
    EXPECT_EQ(kStart, clock.TimerCalls()) << "starting or stopping while other clients remain";
    EXPECT_EQ(1, clock.ActiveTimers());

    EXPECT_EQ(S_OK, timer.ScheduleClient(&second, 0));
    EXPECT_EQ(Join(kStart, kStop), clock.TimerCalls());
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(0, clock.ActiveTimers());
}

TEST_F(TimerManagerTest, RefusedSchedulesChangeNothing)
{
    CTimerManager timer(nullptr);
    CountingClient client;
    // A null client is refused for scheduling and removing alike.
    EXPECT_EQ(E_POINTER, timer.ScheduleClient(nullptr, 10));
    EXPECT_EQ(E_POINTER, timer.ScheduleClient(nullptr, 0));
    // Removing a client that is not scheduled gives S_FALSE, which is a success code; SUCCEEDED
    // does not tell it from a real removal.
    EXPECT_EQ(S_FALSE, timer.ScheduleClient(&client, 0));
    EXPECT_TRUE(clock.TimerCalls().empty());
    EXPECT_FALSE(timer.IsScheduled(&client));
}

TEST_F(TimerManagerTest, PeriodicClientFiresEveryPeriodAndKeepsTheTimerRunning)
{
    CTimerManager timer(nullptr);
    CountingClient every, third;
    timer.ScheduleClient(&every, 10);
    timer.ScheduleClient(&third, 30);
    // In nine ticks the 30 ms client comes due in ticks 3, 6 and 9.
    clock.RunTicks(9);
    EXPECT_EQ(9, every.fired);
    EXPECT_EQ(3, third.fired);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_TRUE(timer.IsScheduled(&third));
}

TEST_F(TimerManagerTest, ReschedulingRestartsTheCountdown)
{
    CTimerManager timer(nullptr);
    CountingClient client;
    // Each pass sets the countdown back to two ticks and then runs one, so it does not reach zero
    // inside the loop. One tick is left afterwards, and the next RunTicks fires the client.
    for (int tick = 0; tick < 20; ++tick) {
        timer.ScheduleClient(&client, 20);
        clock.RunTicks(1);
    }
    EXPECT_EQ(0, client.fired);
    clock.RunTicks(1);
    EXPECT_EQ(1, client.fired);
}

TEST_F(TimerManagerTest, OneShotClientFiresOnceAndTheLastOneStopsTheTimerFromItsTick)
{
    CTimerManager timer(nullptr);
    CountingClient oneShot(TRUE);
    timer.ScheduleClient(&oneShot, 20);
    clock.RunTicks(1);
    EXPECT_EQ(0, oneShot.fired);
    EXPECT_EQ(kStart, clock.TimerCalls());

    clock.RunTicks(1);
    EXPECT_EQ(1, oneShot.fired);
    EXPECT_FALSE(timer.IsScheduled(&oneShot));
    // The client leaves the set within the tick that fires it, and as it was the last one, the
    // timer has stopped by the time RunTicks returns.
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(Join(kStart, kStop), clock.TimerCalls());

    clock.RunTicks(5);
    EXPECT_EQ(1, oneShot.fired);
}

TEST_F(TimerManagerTest, OneShotLeavesPeriodicClientsRunning)
{
    CTimerManager timer(nullptr);
    CountingClient oneShot(TRUE), periodic;
    timer.ScheduleClient(&oneShot, 10);
    timer.ScheduleClient(&periodic, 10);
    // Both fire in the first tick; the one-shot client then drops out and the periodic one goes on
    // for two more.
    clock.RunTicks(3);
    EXPECT_EQ(1, oneShot.fired);
    EXPECT_EQ(3, periodic.fired);
    EXPECT_TRUE(timer.IsRunning());
}

TEST_F(TimerManagerTest, ClientMayScheduleAndRemoveClientsFromItsCallback)
{
    CTimerManager timer(nullptr);
    CountingClient actor, added, removed;
    // Due in the second tick, but the actor removes it in the first, so it has no firing at all.
    timer.ScheduleClient(&removed, 20);
    actor.action = [&] {
        // The count is raised before the action runs, so it is 1 during the first call.
        if (actor.fired == 1) {
            EXPECT_EQ(S_OK, timer.ScheduleClient(&added, 10));
            EXPECT_EQ(S_OK, timer.ScheduleClient(&removed, 0));
            // Removal waits for a running tick when it comes from another thread. From inside the
            // client's own callback it must not, or the tick would wait for itself.
            EXPECT_EQ(S_OK, timer.ScheduleClient(&actor, 0));
        }
    };
    timer.ScheduleClient(&actor, 10);

    clock.RunTicks(1);
    EXPECT_EQ(1, actor.fired);
    EXPECT_EQ(0, added.fired) << "a client added during a tick waits for the next one";
    clock.RunTicks(3);
    EXPECT_EQ(1, actor.fired);
    EXPECT_EQ(3, added.fired);
    EXPECT_EQ(0, removed.fired);
}

TEST_F(TimerManagerTest, OneShotThatReschedulesItselfRestartsTheStoppedTimer)
{
    CTimerManager timer(nullptr);
    CountingClient oneShot(TRUE);
    oneShot.action = [&] {
        // The first and second firings schedule another; the third does not, which ends the chain.
        if (oneShot.fired < 3)
            timer.ScheduleClient(&oneShot, 10);
    };
    timer.ScheduleClient(&oneShot, 10);
    clock.RunTicks(10);
    EXPECT_EQ(3, oneShot.fired);
    EXPECT_FALSE(timer.IsRunning());
    // Each firing empties the set and stops the timer, and the reschedule from the callback starts
    // it again. Three firings therefore leave three complete start and stop pairs.
    EXPECT_EQ(Join(Join(Join(kStart, kStop), Join(kStart, kStop)), Join(kStart, kStop)), clock.TimerCalls());
}

TEST_F(TimerManagerTest, ClientRemovedByAnotherInTheSameTickIsStillCalled)
{
    CTimerManager timer(nullptr);
    CountingClient first, second;
    // Clients due in the same tick are expected to be called in ascending address order, so the
    // one that removes must be the lower.
    CountingClient& lower = &first < &second ? first : second;
    CountingClient& higher = &first < &second ? second : first;
    // The tick's calls are settled before the first of them is made, so higher still gets its call
    // in this tick. A callback that removes another client must therefore not delete it on the
    // spot.
    lower.action = [&] { timer.ScheduleClient(&higher, 0); };
    timer.ScheduleClient(&lower, 10);
    timer.ScheduleClient(&higher, 10);
    // The first tick calls both, the second just lower.
    clock.RunTicks(2);
    EXPECT_EQ(2, lower.fired);
    EXPECT_EQ(1, higher.fired);
}

// Removing a client waits for its tick that runs on the timer thread, so its
// owner may delete it as soon as the removal returns.
TEST_F(TimerManagerTest, RemovalWaitsForTheClientsRunningTick)
{
    CTimerManager timer(nullptr);
    CountingClient keeper, removed;
    std::atomic<bool> inside{false};
    std::atomic<bool> removing{false};
    removed.action = [&] {
        inside = true;
        while (!removing)
            std::this_thread::yield();
        Sleep(20);  // the removal is under way meanwhile
        inside = false;
    };
    // Keeps the set from becoming empty, so the wait under test belongs to the removal and not to
    // stopping the timer.
    timer.ScheduleClient(&keeper, 10);
    timer.ScheduleClient(&removed, 10);
    // Runs the tick by hand on a second thread, in place of the system's timer thread.
    std::thread tick([&] { timer.DispatchTick(); });
    while (!inside)
        std::this_thread::yield();
    // Must be set before the removal: that call blocks until the callback ends, and the callback
    // spins until this flag is set.
    removing = true;
    EXPECT_EQ(S_OK, timer.ScheduleClient(&removed, 0));
    EXPECT_FALSE(inside) << "the removal returned while the client's tick was running";
    tick.join();
    EXPECT_TRUE(timer.IsScheduled(&keeper));
}

TEST_F(TimerManagerTest, FailedStartKeepsClientsAndTheNextInsertTriesAgain)
{
    CTimerManager timer(nullptr);
    CountingClient first, second;
    clock.FailSetEvent(true);
    // A timer that fails to start is not reported here; the client is kept, and IsRunning tells
    // the difference.
    EXPECT_EQ(S_OK, timer.ScheduleClient(&first, 10));
    // The resolution requested before the failed timeSetEvent is given back, so begin and end stay
    // paired. There is no event to kill.
    EXPECT_EQ((Calls{"timeBeginPeriod(10)", "timeSetEvent(10,10,0x101)", "timeEndPeriod(10)"}), clock.TimerCalls());
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_TRUE(timer.IsScheduled(&first));
    clock.RunTicks(3);
    EXPECT_EQ(0, first.fired);

    clock.FailSetEvent(false);
    clock.ClearTimerCalls();
    EXPECT_EQ(S_OK, timer.ScheduleClient(&first, 10));
    EXPECT_TRUE(clock.TimerCalls().empty()) << "rescheduling a scheduled client does not retry";
    // Adding a client that was not in the set is what tries the start again. The first client,
    // kept since the failure, then runs along with it.
    EXPECT_EQ(S_OK, timer.ScheduleClient(&second, 10));
    EXPECT_EQ(kStart, clock.TimerCalls());
    clock.RunTicks(2);
    EXPECT_EQ(2, first.fired);
    EXPECT_EQ(2, second.fired);
}

TEST_F(TimerManagerTest, EnableTimerStartsAndStopsWithoutTouchingTheClients)
{
    CTimerManager timer(nullptr);
    CountingClient client;
    timer.ScheduleClient(&client, 10);
    timer.EnableTimer(TRUE);
    EXPECT_EQ(kStart, clock.TimerCalls()) << "enabling a running timer does nothing";

    timer.EnableTimer(FALSE);
    // A second stop must not repeat the calls, since timeEndPeriod has to match a single
    // timeBeginPeriod.
    timer.EnableTimer(FALSE);
    EXPECT_EQ(Join(kStart, kStop), clock.TimerCalls());
    EXPECT_TRUE(timer.IsScheduled(&client));
    clock.RunTicks(2);
    EXPECT_EQ(0, client.fired);

    // The client kept its schedule while the timer was off, so it fires in both ticks without
    // being scheduled again.
    timer.EnableTimer(TRUE);
    clock.RunTicks(2);
    EXPECT_EQ(2, client.fired);
}

TEST_F(TimerManagerTest, DestructorStopsTheTimer)
{
    // Declared outside the inner scope so that it is still alive and scheduled when the manager is
    // destroyed.
    CountingClient client;
    {
        CTimerManager timer(nullptr);
        timer.ScheduleClient(&client, 10);
    }
    EXPECT_EQ(Join(kStart, kStop), clock.TimerCalls());
    EXPECT_EQ(0, clock.ActiveTimers());
}

TEST_F(TimerManagerTest, EachSurfaceHasATimerOfItsOwn)
{
    CTimerManager a(nullptr), b(nullptr);
    CountingClient onA, onB;
    a.ScheduleClient(&onA, 10);
    b.ScheduleClient(&onB, 20);
    EXPECT_EQ(2, clock.ActiveTimers());
    // Each tick of the manual clock reaches both timers: four ticks give four firings at 10 ms and
    // two at 20 ms.
    clock.RunTicks(4);
    EXPECT_EQ(4, onA.fired);
    EXPECT_EQ(2, onB.fired);
    a.ScheduleClient(&onA, 0);
    EXPECT_EQ(1, clock.ActiveTimers());
    EXPECT_TRUE(b.IsRunning());
}

TEST(ClockTest, ManualClockStandsInForTheSystemClocksWhileItLives)
{
    {
        CManualClock clock;
        clock.SetTickCount(1000);
        clock.SetMediaTime(5000);
        EXPECT_EQ(1000u, CClock::GetTickCount());
        EXPECT_EQ(5000u, CClock::TimeGetTime());
        // Advance moves both clocks by the same amount, though they were set to different values.
        clock.Advance(15);
        EXPECT_EQ(1015u, CClock::GetTickCount());
        EXPECT_EQ(5015u, CClock::TimeGetTime());
        clock.RunTicks(2);
        EXPECT_EQ(1035u, CClock::GetTickCount());
    }
    // Back on the system clocks: they move on their own.
    const DWORD start = CClock::TimeGetTime();
    // Sleeps longer than the 20 ms asked for, to allow for coarse clock steps.
    Sleep(30);
    EXPECT_GE(CClock::TimeGetTime() - start, 20u);
}

TEST(ClockTest, TimesCompareAcrossTheClockWrap)
{
    struct Case {
        const char* name;
        DWORD now;
        DWORD due;
        bool isDue;
    };
    // A plain now >= due would fail the two rows around the wrap. With now 0xFFFFFF00 and due
    // 0x10, the due time lies 0x110, or 272 ms, ahead although its number is smaller. The last row
    // is the furthest ahead that a signed 32-bit difference can express.
    const Case cases[] = {
        {"a moment before", 1000, 1001, false},
        {"at the due time", 1000, 1000, true},
        {"a moment after", 1000, 999, true},
        {"due just past the wrap", 0xFFFFFF00, 0x10, false},
        {"now just past the wrap", 0x20, 0xFFFFFF00, true},
        {"at the due time past the wrap", 0x10, 0x10, true},
        {"due 24.8 days ahead", 0, 0x7FFFFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.isDue, CClock::IsDue(c.due, c.now));
        // The same comparison orders due times: the earlier of two comes first.
        EXPECT_EQ(!c.isDue, CClock::IsEarlier(c.now, c.due));
        // IsEarlier is strict: for equal times, such as 1000 and 1000, IsDue holds but neither
        // time is earlier than the other.
        EXPECT_EQ(c.isDue && c.now != c.due, CClock::IsEarlier(c.due, c.now));
    }
}
