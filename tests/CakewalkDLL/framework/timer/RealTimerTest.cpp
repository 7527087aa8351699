// The timer manager on the system's multimedia timer.
#include <gtest/gtest.h>

#include <atomic>

#include "timer/Clock.h"
#include "timer/TimerManager.h"
#include "TimerTestSupport.h"

namespace {

// Polls until done() holds or about timeoutMs have passed.
template <class Done>
bool WaitFor(Done done, DWORD timeoutMs = 3000)
{
    // The condition is tested before the time, so one that already holds succeeds without
    // sleeping.
    const DWORD start = CClock::TimeGetTime();
    while (!done()) {
        // Unsigned subtraction gives the right elapsed time even when the millisecond clock wraps
        // between the two readings.
        if (CClock::TimeGetTime() - start > timeoutMs)
            return false;
        Sleep(2);
    }
    return true;
}

}  // namespace

TEST(RealTimerTest, ClientsRunOnTheTimerThreadAndStopWhenRemoved)
{
    CTimerManager timer(nullptr);
    CountingClient periodic;
    // Atomic because the timer thread writes it while the test thread reads it.
    std::atomic<DWORD> timerThread{0};
    periodic.action = [&] { timerThread = GetCurrentThreadId(); };

    const DWORD start = CClock::TimeGetTime();
    ASSERT_EQ(S_OK, timer.ScheduleClient(&periodic, 20));
    ASSERT_TRUE(timer.IsRunning());
    ASSERT_TRUE(WaitFor([&] { return periodic.fired >= 10; }));
    const DWORD elapsed = CClock::TimeGetTime() - start;
    // Ten periods of 20 ms take about 200 ms; the bound of 150 leaves room for jitter.
    EXPECT_GE(elapsed, 150u) << "ten firings 20 ms apart";
    EXPECT_NE(0u, timerThread.load());
    EXPECT_NE(GetCurrentThreadId(), timerThread.load());

    // A delay of 0 removes the client, and with no client left the timer stops too.
    ASSERT_EQ(S_OK, timer.ScheduleClient(&periodic, 0));
    EXPECT_FALSE(timer.IsRunning());
    const int firedAtStop = periodic.fired;
    Sleep(100);
    EXPECT_EQ(firedAtStop, periodic.fired);
}

TEST(RealTimerTest, LastOneShotStopsTheTimerFromItsOwnTick)
{
    CTimerManager timer(nullptr);
    CountingClient oneShot(TRUE);
    ASSERT_EQ(S_OK, timer.ScheduleClient(&oneShot, 10));
    // Waits for both conditions, since the count and the stopped state need not become visible at
    // the same moment.
    ASSERT_TRUE(WaitFor([&] { return oneShot.fired >= 1 && !timer.IsRunning(); }));
    Sleep(60);
    EXPECT_EQ(1, oneShot.fired);

    // And it starts again for the next client.
    ASSERT_EQ(S_OK, timer.ScheduleClient(&oneShot, 10));
    EXPECT_TRUE(WaitFor([&] { return oneShot.fired >= 2; }));
}

TEST(RealTimerTest, StoppingWaitsForARunningTick)
{
    CTimerManager timer(nullptr);
    CountingClient slow;
    std::atomic<bool> inTick{false};
    slow.action = [&] {
        inTick = true;
        // Far longer than the 10 ms period, so EnableTimer below is called while this callback is
        // still inside its sleep.
        Sleep(80);
        inTick = false;
    };
    ASSERT_EQ(S_OK, timer.ScheduleClient(&slow, 10));
    ASSERT_TRUE(WaitFor([&] { return inTick.load(); }));
    timer.EnableTimer(FALSE);
    EXPECT_FALSE(inTick) << "EnableTimer(FALSE) returned while a client was still being called";
    // Read after the stop has returned; the 50 ms that follow would hold about five more firings
    // if the timer still ran.
    const int fired = slow.fired;
    Sleep(50);
    EXPECT_EQ(fired, slow.fired);
}

TEST(RealTimerTest, RemovingTheLastClientWaitsForItsTickWithoutHoldingTheLock)
{
    CTimerManager timer(nullptr);
    CountingClient slow, next;
    std::atomic<bool> inTick{false};
    slow.action = [&] {
        inTick = true;
        Sleep(60);
        // Needs the manager's lock while the test thread waits for this tick.
        timer.ScheduleClient(&next, 10);
        inTick = false;
    };
    ASSERT_EQ(S_OK, timer.ScheduleClient(&slow, 10));
    ASSERT_TRUE(WaitFor([&] { return inTick.load(); }));
    // Called in the middle of slow's tick. If the removal kept the manager's lock while waiting,
    // the callback's ScheduleClient would block on that lock and neither thread could go on.
    ASSERT_EQ(S_OK, timer.ScheduleClient(&slow, 0));
    EXPECT_FALSE(inTick);
    EXPECT_TRUE(timer.IsScheduled(&next));
    EXPECT_TRUE(timer.IsRunning()) << "the client added by the last tick starts the timer again";
    EXPECT_TRUE(WaitFor([&] { return next.fired >= 2; }));
    // The removal landed inside the first call, so no second one may follow.
    EXPECT_EQ(1, slow.fired);
}
