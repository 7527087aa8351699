// A held wind on the system's multimedia timer.
#include "timer/Clock.h"
#include "timer/TimerManager.h"
#include "TransportTestSupport.h"

namespace {

using Strings = std::vector<std::string>;
using TransportRealTimerTest = TransportFixture;

// The timer may run late on a loaded machine but never early; a step is
// looked for no sooner than this before its tick is due.
const DWORD kEarlySlackMs = 15;
const DWORD kGiveUpMs = 5000;

}  // namespace

TEST_F(TransportRealTimerTest, AHeldWindStepsAtThePressAfterTheDelayAndAtThePeriod)
{
    CMidiMsg* rewind = Button(kRewindButton);
    AddWind(rewind, TRUE);
    SetHostTime(0, Mbt(5, 3, 0));

    const DWORD pressed = CClock::TimeGetTime();
    Send(kRewindButton, kPressed);
    EXPECT_EQ(1u, TimesSet().size()) << "one step before the press returns";

    // When each further step is seen, in ms after the press.
    std::vector<DWORD> seenAt;
    size_t steps = 1;
    while (seenAt.size() < 3 && CClock::TimeGetTime() - pressed < kGiveUpMs) {
        Sleep(1);
        const size_t now = TimesSet().size();
        for (; steps < now; ++steps)
            seenAt.push_back(CClock::TimeGetTime() - pressed);
    }
    Send(kRewindButton, kReleased);
    const size_t stepsAtRelease = TimesSet().size();

    ASSERT_LE(3u, seenAt.size()) << "the wind went on stepping";
    const DWORD tick = CTimerManager::kTickMs;
    EXPECT_GE(seenAt[0], kWindDelay * tick - kEarlySlackMs) << "the second step comes after the delay";
    EXPECT_GE(seenAt[1], (kWindDelay + kWindPeriod) * tick - kEarlySlackMs) << "then one each period";
    EXPECT_GE(seenAt[2], (kWindDelay + 2 * kWindPeriod) * tick - kEarlySlackMs);
    const Strings expected = {"5:1:0", "4:1:0", "3:1:0", "2:1:0"};
    std::vector<std::string> times;
    for (const HostTime& time : TimesSet())
        times.push_back(MbtText(time));
    times.resize(expected.size());
    EXPECT_EQ(expected, times);

    // The release waits for a step under way: none follows it.
    Sleep(3 * kWindPeriod * tick);
    EXPECT_EQ(stepsAtRelease, TimesSet().size());
    EXPECT_FALSE(impl->GetTimerManager()->IsRunning());
}
