// Throttles and the last-parameter notifier on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ManualClock.h"
#include "SurfaceFixture.h"
#include "timer/Clock.h"
#include "timer/LastParamChange.h"
#include "timer/TimerManager.h"

namespace {

// Counts its firings. OnThrottle runs inside Trigger when the delay is 0, and otherwise from a
// tick of the surface's timer.
class CountingThrottle final : public CThrottle {
public:
    CountingThrottle(CControlSurface* owner, DWORD delayMs, BOOL coalesce) : CThrottle(owner, delayMs, coalesce) {}
    void OnThrottle() override { ++fired; }
    int fired = 0;
};

// Reads the record when it is told, as the device's listener does.
class RecordReader final : public CLastParamChangeListener {
public:
    // Constructing the base is enough to be told of changes; the tests below don't call
    // AddListener first.
    explicit RecordReader(CControlSurface* surface) : CLastParamChangeListener(surface) {}

    void OnLastParamChange() override
    {
        Seen seen{};
        seen.time = CClock::TimeGetTime();
        seen.had = GetSurface()->GetLastParamChange()->GetLastParam(&seen.values[0], &seen.values[1], &seen.values[2],
                                                                    &seen.values[3]);
        // Stored before onTold runs, so a change that onTold makes to the record does not show in
        // this entry.
        told.push_back(seen);
        if (onTold)
            onTold();
    }

    struct Seen {
        DWORD time;
        BOOL had;
        std::array<DWORD, 4> values;
    };
    std::vector<Seen> told;
    std::function<void()> onTold;
};

// Makes distinct addresses that serve for comparison alone, such as 0x3000 for 3. Nothing lives
// there, so they must not be dereferenced.
CBaseMixParam* FakeParam(int n) { return reinterpret_cast<CBaseMixParam*>(static_cast<uintptr_t>(0x1000 * n)); }

class ThrottleTest : public SurfaceFixture {
protected:
    CManualClock clock;  // made before the surface, so its timer runs on it
};

}  // namespace

TEST_F(ThrottleTest, CoalescingFiresOneDelayAfterTheFirstTriggerOtherwiseAfterTheLast)
{
    struct Case {
        const char* name;
        DWORD delay;
        BOOL coalesce;
        std::vector<int> triggers;  // before which tick (from 0) Trigger is called
        std::vector<int> firings;   // the ticks (from 1) in which OnThrottle runs
    };
    // A trigger before tick t with a delay of d ticks falls due in tick t + d. In the 50 ms case
    // the trigger at 0 fires in tick 5 and absorbs those at 2 and 4; the one at 6 starts a new
    // delay and fires in 11. Without coalescing each trigger restarts the delay, so 30 ms with the
    // last trigger at 2 fires in tick 5.
    const Case cases[] = {
        {"coalescing, one trigger", 20, TRUE, {0}, {2}},
        {"coalescing, burst", 20, TRUE, {0, 1}, {2}},
        {"coalescing, 50 ms burst and a later trigger", 50, TRUE, {0, 2, 4, 6}, {5, 11}},
        {"not coalescing, burst", 20, FALSE, {0, 1}, {3}},
        {"not coalescing, longer burst", 30, FALSE, {0, 1, 2}, {5}},
        {"5 ms is one tick", 5, TRUE, {0, 3}, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingThrottle throttle(impl, c.delay, c.coalesce);
        std::vector<int> firings;
        // Fifteen ticks reach past the latest expected firing, tick 11, so a surplus firing would
        // be noticed.
        for (int tick = 0; tick < 15; ++tick) {
            // The count serves as a membership test, and the trigger comes before the tick with
            // the same index runs.
            if (std::count(c.triggers.begin(), c.triggers.end(), tick)) {
                throttle.Trigger();
                EXPECT_TRUE(throttle.IsPending());
            }
            const int before = throttle.fired;
            clock.RunTicks(1);
            if (throttle.fired != before)
                firings.push_back(tick + 1);
        }
        EXPECT_EQ(c.firings, firings);
        EXPECT_FALSE(throttle.IsPending());
        // All cases share the surface's one timer manager, so a throttle left scheduled would
        // disturb the next case.
        EXPECT_FALSE(impl->GetTimerManager()->IsRunning()) << "the one-shot throttle left the timer";
    }
}

TEST_F(ThrottleTest, ZeroDelayRunsAtOnceAndNeverTouchesTheTimer)
{
    CountingThrottle throttle(impl, 0, TRUE);
    // With no delay there is nothing to merge: each Trigger calls OnThrottle before it returns,
    // even though coalescing is on.
    throttle.Trigger();
    EXPECT_EQ(1, throttle.fired);
    throttle.Trigger();
    EXPECT_EQ(2, throttle.fired);
    EXPECT_FALSE(throttle.IsPending());
    EXPECT_TRUE(clock.TimerCalls().empty());
    EXPECT_FALSE(impl->GetTimerManager()->IsScheduled(&throttle));
}

TEST_F(ThrottleTest, DelayBeyondTheTimersRangeWaitsItsLongest)
{
    // The sum is 65556, which does not fit the 16-bit delay of ScheduleClient. It is held at 65535
    // rather than cut to 20, which would fire in the second tick.
    CountingThrottle throttle(impl, 0x10000 + 20, TRUE);  // low 16 bits alone would be 20 ms
    throttle.Trigger();
    // 65535 / 10 gives 6553 whole ticks, so this stops one short.
    clock.RunTicks(6552);
    EXPECT_EQ(0, throttle.fired);
    clock.RunTicks(1);  // 65535 ms in 10 ms ticks
    EXPECT_EQ(1, throttle.fired);
}

TEST_F(ThrottleTest, LastParamChangeTellsOncePerBurstWithTheLastRecord)
{
    CLastParamChange* notifier = impl->GetLastParamChange();
    RecordReader reader(impl);
    const DWORD start = CClock::TimeGetTime();
    notifier->SetLastParam(FakeParam(1), 0, 1, 2, 3);
    // Moves the clock without running a tick, so all three changes fall within 8 ms and into one
    // burst.
    clock.Advance(4);
    notifier->SetLastParam(FakeParam(2), 4, 5, 6, 7);
    clock.Advance(4);
    notifier->SetLastParam(FakeParam(3), 4, 9, 0, 1);

    clock.RunTicks(1);
    // Nothing is told in the first tick; the delay takes two.
    EXPECT_TRUE(reader.told.empty());
    clock.RunTicks(1);
    ASSERT_EQ(1u, reader.told.size());
    EXPECT_GT(reader.told[0].time - start, 10u);
    EXPECT_TRUE(reader.told[0].had);
    // The records of the first two changes are overwritten before the listener is told, so it sees
    // just the third.
    EXPECT_EQ((std::array<DWORD, 4>{4, 9, 0, 1}), reader.told[0].values);
    CBaseMixParam* source = nullptr;
    EXPECT_TRUE(notifier->GetLastParamSource(&source));
    EXPECT_EQ(FakeParam(3), source);

    clock.RunTicks(10);
    EXPECT_EQ(1u, reader.told.size());

    // The next burst is told again.
    notifier->SetLastParam(FakeParam(4), 5, 0, 0, 0);
    clock.RunTicks(2);
    ASSERT_EQ(2u, reader.told.size());
    EXPECT_EQ(5u, reader.told[1].values[0]);
}

TEST_F(ThrottleTest, ChangeWhileListenersAreToldUpdatesTheRecordButSchedulesNothing)
{
    CLastParamChange* notifier = impl->GetLastParamChange();
    RecordReader reader(impl);
    // Changes the record from inside the notification. If that scheduled another one, each telling
    // would cause the next, and the ten ticks below would bring several.
    reader.onTold = [&] { notifier->SetLastParam(FakeParam(9), 9, 9, 9, 9); };
    notifier->SetLastParam(FakeParam(1), 1, 1, 1, 1);
    clock.RunTicks(10);
    ASSERT_EQ(1u, reader.told.size());
    DWORD type = 0;
    // Null output pointers are skipped, so a caller may ask for one value alone.
    EXPECT_TRUE(notifier->GetLastParam(&type, nullptr, nullptr, nullptr));
    EXPECT_EQ(9u, type);
}

TEST_F(ThrottleTest, RecordReadsBeforeAndAfterTheFirstChange)
{
    CLastParamChange* notifier = impl->GetLastParamChange();
    // Marker values: a read that returns FALSE has to leave its outputs as they were, and the same
    // goes for source.
    DWORD values[4] = {0xA, 0xB, 0xC, 0xD};
    CBaseMixParam* source = FakeParam(7);
    EXPECT_FALSE(notifier->HasLastParam());
    EXPECT_FALSE(notifier->GetLastParam(&values[0], &values[1], &values[2], &values[3]));
    EXPECT_FALSE(notifier->GetLastParamSource(&source));
    EXPECT_EQ((std::array<DWORD, 4>{0xA, 0xB, 0xC, 0xD}),
              (std::array<DWORD, 4>{values[0], values[1], values[2], values[3]}));
    EXPECT_EQ(FakeParam(7), source);

    // A null source still makes a record, so having one is not judged by the source pointer.
    notifier->SetLastParam(nullptr, 5, 6, 7, 8);
    EXPECT_TRUE(notifier->HasLastParam());
    EXPECT_TRUE(notifier->GetLastParam(nullptr, nullptr, nullptr, nullptr));
    // Asks for the second and fourth values, which become 6 and 8, while 0xA and 0xC stay.
    EXPECT_TRUE(notifier->GetLastParam(nullptr, &values[1], nullptr, &values[3]));
    EXPECT_EQ((std::array<DWORD, 4>{0xA, 6, 0xC, 8}),
              (std::array<DWORD, 4>{values[0], values[1], values[2], values[3]}));
    EXPECT_TRUE(notifier->GetLastParamSource(&source));
    EXPECT_EQ(nullptr, source);
    EXPECT_TRUE(notifier->GetLastParamSource(nullptr));
}

TEST_F(ThrottleTest, ListenersAreToldWhileTheyLive)
{
    CLastParamChange* notifier = impl->GetLastParamChange();
    RecordReader kept(impl);
    auto gone = std::make_unique<RecordReader>(impl);
    notifier->AddListener(&kept);  // a second add keeps one entry
    notifier->SetLastParam(nullptr, 1, 2, 3, 4);
    // Destroyed while a notification is pending. Its destruction must take it off the list, or the
    // tick would call a dead object.
    gone.reset();
    clock.RunTicks(2);
    EXPECT_EQ(1u, kept.told.size());

    notifier->RemoveListener(&kept);
    notifier->RemoveListener(&kept);  // absent: nothing happens
    notifier->SetLastParam(nullptr, 1, 2, 3, 4);
    clock.RunTicks(2);
    EXPECT_EQ(1u, kept.told.size());
    notifier->AddListener(&kept);
}

TEST_F(ThrottleTest, ListenerMayRemoveAnotherWhileBeingTold)
{
    CLastParamChange* notifier = impl->GetLastParamChange();
    RecordReader first(impl), second(impl);
    // The test counts on listeners being told in ascending address order, and the layout of two
    // locals is not fixed, so the roles are given out by address.
    RecordReader& lower = &first < &second ? first : second;
    RecordReader& higher = &first < &second ? second : first;
    // Removes a listener whose turn is still to come in the same round. It must not be told any
    // more, unlike a timer client, which is still called in the tick that removes it.
    lower.onTold = [&] { notifier->RemoveListener(&higher); };
    notifier->SetLastParam(nullptr, 1, 2, 3, 4);
    clock.RunTicks(2);
    EXPECT_EQ(1u, lower.told.size());
    EXPECT_TRUE(higher.told.empty());
    notifier->AddListener(&higher);
}
