// A held Left or Right repeats at the refreshes and lights its LED each time;
// its release on the MIDI input thread darkens it. Whatever the refresh does
// meanwhile, the release's A0 LED 00 is the last word for that LED. A press
// made while a refresh waits for the MIDI output steps once, and its repeat
// waits the whole first delay.
#include <windows.h>

#include <functional>
#include <thread>
#include <vector>

#include "DeviceSurfaceFixture.h"
#include "HeldCall.h"
#include "common/CritSec.h"

using namespace devicetest;

namespace {

class HeldSelectionReleaseTest : public DeviceSurfaceTest {
protected:
    void SetUp() override
    {
        DeviceSurfaceTest::SetUp();
        ConnectQuietly();
        // The host's WAI position moves the selection and the bank to track
        // 5 at the refresh, through the WAI link.
        SetWai(5.0f);
        Refresh();
        ASSERT_EQ(5u, SelectedTrack());
    }

    // A refresh runs on a thread of its own while this thread keeps the MIDI
    // output lock, as a sender between the two words of a pair does. Once the
    // refresh has made its last host read before its repeat (the Read LED's)
    // and had a grace period to reach the lock, `meanwhile` runs on this
    // thread, whose own sends may pass; then the lock is given up.
    void WhileARefreshWaitsAtItsRepeat(const std::function<void()>& meanwhile)
    {
        fakehost::HeldCall atRepeat(host, [](const fakehost::Call& call) { return call.name == "GetReadEnable"; });
        std::thread refresher;
        {
            CCritSecLock otherSender(impl->GetMidiOutLock());
            refresher = std::thread([this] { Refresh(); });
            EXPECT_TRUE(atRepeat.WaitUntilHeld()) << "the refresh made no Read LED read";
            atRepeat.OtherDone();
            Sleep(static_cast<DWORD>(fakehost::HeldCall::kGrace.count()));
            meanwhile();
        }
        refresher.join();
    }

    // The values sent on one LED, in order.
    std::vector<BYTE> ValuesOf(BYTE led)
    {
        std::vector<BYTE> values;
        for (DWORD word : host.ShortMsgs())
            if ((word & 0xFFFF) == Led(led, 0))
                values.push_back(static_cast<BYTE>(word >> 16));
        return values;
    }
};

}  // namespace

TEST_F(HeldSelectionReleaseTest, TheReleaseDarkensTheLedLastWhileARepeatSendsIt)
{
    // The button is held past the first delay, so the next refresh repeats
    // it, and its LED word waits for the MIDI output lock that this thread
    // keeps. The release comes meanwhile. A repeat that tests the button
    // outside the lock has then found it held and sends its 01 after the
    // release's 00.
    struct Case {
        const char* name;
        BYTE button;
        BYTE led;
    };
    const Case cases[] = {{"Left", 19, 20}, {"Right", 21, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(c.button);
        Refresh();  // before the first delay: what the press moved is shown, no repeat
        clock.Advance(601);
        host.ClearCalls();
        WhileARefreshWaitsAtItsRepeat([&] { Release(c.button); });
        const std::vector<BYTE> values = ValuesOf(c.led);
        ASSERT_FALSE(values.empty()) << "the release sent nothing";
        EXPECT_EQ(0, values.back()) << "the LED stays lit: the repeat's word came after the release's";
    }
}

TEST_F(HeldSelectionReleaseTest, APressWhileTheRefreshWaitsForTheOutputStepsOnce)
{
    // A refresh reaches its repeat while this thread keeps the MIDI output
    // lock, as a sender whose word the host takes its time with. Meanwhile,
    // 100 ms after the refresh began, the button is pressed and held. The
    // press steps once and lights its LED once; the waiting refresh, and
    // every refresh up to the first delay after the press, repeats nothing.
    constexpr DWORD kPressAfterRefreshBegan = 100;
    constexpr DWORD kFirstDelay = 600;
    struct Case {
        const char* name;
        BYTE button;
        BYTE led;
        int step;
    };
    const Case cases[] = {{"Left", 19, 20, -1}, {"Right", 21, 18, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int from = static_cast<int>(SelectedTrack());
        host.ClearCalls();
        WhileARefreshWaitsAtItsRepeat([&] {
            clock.Advance(kPressAfterRefreshBegan);
            Press(c.button);
        });
        EXPECT_EQ(from + c.step, static_cast<int>(SelectedTrack())) << "one step for one press";
        EXPECT_EQ(std::vector<BYTE>{1}, ValuesOf(c.led)) << "one LED word for one press";

        clock.Advance(kFirstDelay);
        Refresh();
        EXPECT_EQ(from + c.step, static_cast<int>(SelectedTrack())) << "no repeat before the first delay has passed";
        clock.Advance(1);
        Refresh();
        EXPECT_EQ(from + 2 * c.step, static_cast<int>(SelectedTrack())) << "the repeat after the first delay";
        Release(c.button);
    }
}

TEST_F(HeldSelectionReleaseTest, TheRepeatsStepKeepsNoOtherSenderWaiting)
{
    // The repeat steps the selection after its LED word, without the MIDI
    // output lock. While the host takes its time with the step's strip count
    // on the refresh's thread, Undo tapped on this thread lights its LED.
    constexpr BYTE kRight = 21, kUndo = 14, kUndoLed = 9;
    Press(kRight);
    clock.Advance(601);
    host.ClearCalls();
    bool readLedRead = false;
    // The repeat's strip count: the first after the Read LED's read.
    const auto isStepsCount = [&readLedRead](const fakehost::Call& call) {
        readLedRead = readLedRead || call.name == "GetReadEnable";
        return readLedRead && call.name == "GetStripCount";
    };
    const auto isUndoLed = [](const fakehost::Call& call) {
        return call.name == "SendShortMsg" && call.args == std::vector<uint64_t>{Led(kUndoLed, 1)};
    };
    fakehost::HeldCall atStep(host, isStepsCount, isUndoLed);
    std::thread refresher([this] { Refresh(); });
    const bool wasHeld = atStep.WaitUntilHeld();
    if (wasHeld)
        Tap(kUndo);
    atStep.OtherDone();
    refresher.join();
    ASSERT_TRUE(wasHeld) << "the refresh made no repeat";
    EXPECT_FALSE(atStep.GaveUp()) << "Undo's LED waited for the repeat's host calls";
    EXPECT_EQ(7u, SelectedTrack()) << "a step at the press and one at the repeat";
    Release(kRight);
}
