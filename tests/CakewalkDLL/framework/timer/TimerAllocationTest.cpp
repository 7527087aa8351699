// Scheduling, ticking and removing timer clients allocate nothing: the
// manager keeps room for the clients a surface has and for its ticks' calls.
// Every heap allocation of every thread is counted (tests/support/heap_count);
// the manual clock's records are its own.
#include <gtest/gtest.h>

#include "HeapCount.h"
#include "ManualClock.h"
#include "timer/TimerManager.h"
#include "TimerTestSupport.h"

namespace {

const int kRounds = 20;

class TimerAllocationTest : public ::testing::Test {
protected:
    CManualClock clock;
};

}  // namespace

TEST_F(TimerAllocationTest, ClientsComeFireAndGoWithoutAllocating)
{
    CTimerManager timer(nullptr);
    // A periodic client, a one-shot one (a throttle), and a one-shot one
    // that schedules itself again from its tick.
    CountingClient periodic, oneShot(TRUE), again(TRUE);
    again.action = [&] { timer.ScheduleClient(&again, 20); };
    const int kTicksPerRound = 3;

    heapcount::Counting count;
    for (int round = 0; round < kRounds; ++round) {
        timer.ScheduleClient(&periodic, 10);
        timer.ScheduleClient(&oneShot, 20);
        timer.ScheduleClient(&again, 20);
        clock.RunTicks(kTicksPerRound);
        timer.ScheduleClient(&periodic, 0);
        timer.ScheduleClient(&again, 0);
    }
    count.Stop();
    EXPECT_EQ(0, count.Allocations()) << count.Origins();
    EXPECT_EQ(kTicksPerRound * kRounds, periodic.fired);
    EXPECT_EQ(kRounds, oneShot.fired);
    EXPECT_EQ(kRounds, again.fired) << "due again after the round's last tick";
    EXPECT_FALSE(timer.IsRunning());
}
