// Recording, delaying and applying state changes allocate nothing: the state
// manager keeps room for a change of every registered state. Every heap
// allocation of every thread is counted (tests/support/heap_count); the
// manual clock's records are its own.
#include "HeapCount.h"
#include "ManualClock.h"
#include "StateTestSupport.h"

namespace {

const int kRounds = 20;
const DWORD kTickMs = 10;

class StateAllocationTest : public StateFixture {
protected:
    // Set before the surface, so its timer runs on this clock.
    CManualClock clock;
};

}  // namespace

TEST_F(StateAllocationTest, ChangesAreRecordedDelayedAndAppliedWithoutAllocating)
{
    CStateShifter& low = MakeState(0x00020001, 0);
    CStateShifter& middle = MakeState(0x00020002, 0);
    CStateShifter& high = MakeState(0x00020003, 0);
    RecordingStateListener& reapplied = Listen(high);
    high.SetSkipIfSame(FALSE);
    const int kDelayed = 99;
    // The listener's own record is the test's: room for every round.
    const size_t toldBefore = reapplied.told.size();
    reapplied.told.reserve(toldBefore + kRounds);

    heapcount::Counting count;
    for (int round = 1; round <= kRounds; ++round) {
        // Recorded out of id order, one of them twice, and a re-application.
        Mgr().SetState(middle.GetId(), round);
        Mgr().ReapplyState(high.GetId());
        Mgr().SetState(low.GetId(), kDelayed);
        Mgr().SetState(low.GetId(), round);
        Mgr().SetStateDelayed(middle.GetId(), kDelayed, kTickMs, TRUE);
        Mgr().FlushStates();
        EXPECT_EQ(round, low.GetValue());
        clock.RunTicks(1);
        Mgr().FlushStates();
    }
    count.Stop();
    EXPECT_EQ(0, count.Allocations()) << count.Origins();
    EXPECT_EQ(kRounds, low.GetValue());
    EXPECT_EQ(kDelayed, middle.GetValue()) << "the delayed change came last";
    EXPECT_EQ(toldBefore + kRounds, reapplied.told.size()) << "each re-application told the listener";
}
