// Left, Right, Bank and Output: the selection among the host's strips, the
// bank that follows it, the WAI link, and the repeat of a held Left or Right
// at the host's refreshes on the manual clock.
#include <algorithm>
#include <vector>

#include "DeviceSurfaceFixture.h"
#include "glue/UserButtonSettings.h"

using namespace devicetest;

namespace {

enum : BYTE { kLeft = 19, kBank = 20, kRight = 21, kOutput = 22 };

class SurfaceSelectionTest : public DeviceSurfaceTest {
protected:
    void SetUp() override
    {
        DeviceSurfaceTest::SetUp();
        ConnectQuietly();
    }

    std::vector<float> WaiWrites()
    {
        std::vector<float> writes;
        for (const fakehost::Call& call : host.CallsNamed("SetParamValue"))
            if (call.args[0] == 0 && call.args[1] == 0 && call.args[2] == 18 && call.args[3] == 0) {
                EXPECT_EQ(1u, call.args[4]) << "a button's trigger";
                writes.push_back(call.value);
            }
        return writes;
    }
};

}  // namespace

TEST_F(SurfaceSelectionTest, StepsMoveTheSelectionAndTheBank)
{
    // 20 tracks, 4 buses, the WAI link on. Each step: the buttons tapped
    // (Bank held around them when asked), then the selection and the
    // container and bank offset states it moved, the WAI positions written
    // (tracks only) and the status text.
    struct Step {
        const char* name;
        std::vector<BYTE> taps;
        bool bankHeld;
        DWORD type, track, bus;
        int container, trackOffset, busOffset;
        std::vector<float> wai;
        const char* status;
    };
    const Step steps[] = {
        {"Left at track 0 stays", {kLeft}, false, 0, 0, 0, 0, 0, 0, {0.0f}, "Track 1 "},
        {"Right", {kRight}, false, 0, 1, 0, 0, 1, 0, {1.0f}, "Track 2 "},
        {"Bank + Right: by 8", {kRight}, true, 0, 9, 0, 0, 9, 0, {9.0f}, "Track 10 "},
        {"Bank + Right twice: clamped", {kRight, kRight}, true, 0, 19, 0, 0, 19, 0, {17.0f, 19.0f}, "Track 20 "},
        {"Right at the last track stays on it", {kRight}, false, 0, 19, 0, 0, 19, 0, {19.0f}, "Track 20 "},
        {"Bank + Left", {kLeft}, true, 0, 11, 0, 0, 11, 0, {11.0f}, "Track 12 "},
        {"Output: buses", {kOutput}, false, 4, 11, 0, 1, 11, 0, {}, "Bus 1 "},
        {"Right on buses", {kRight, kRight}, false, 4, 11, 2, 1, 11, 2, {}, "Bus 3 "},
        {"Bank + Right on buses: the last bus", {kRight}, true, 4, 11, 3, 1, 11, 3, {}, "Bus 4 "},
        {"Right at the last bus stays on it", {kRight}, false, 4, 11, 3, 1, 11, 3, {}, "Bus 4 "},
        {"Output: tracks again", {kOutput}, false, 0, 11, 3, 0, 11, 3, {11.0f}, "Track 12 "},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        host.ClearCalls();
        if (step.bankHeld)
            Press(kBank);
        for (BYTE button : step.taps)
            Tap(button);
        if (step.bankHeld)
            Release(kBank);
        EXPECT_EQ(step.type, SelectedStripType());
        EXPECT_EQ(step.track, SelectedTrack());
        EXPECT_EQ(step.bus, SelectedBus());
        EXPECT_EQ(step.container, StateValue(1));
        EXPECT_EQ(step.trackOffset, StateValue(2));
        EXPECT_EQ(step.busOffset, StateValue(4));
        EXPECT_EQ(step.wai, WaiWrites());
        EXPECT_EQ(step.status, StatusText(surface));
    }
}

TEST_F(SurfaceSelectionTest, OutputTogglesItsLedAndReclampsTheBus)
{
    ButtonState().selectedBus = 9;  // beyond the 4 buses
    Tap(kOutput);
    EXPECT_EQ(4u, SelectedStripType());
    EXPECT_EQ(3u, SelectedBus());
    EXPECT_EQ(Led(17, 1), host.ShortMsgs().front());
    // The refresh after it shows the RecReady LED of the bus, and not the
    // Output LED again: the press showed it.
    host.ClearCalls();
    Refresh();
    const std::vector<DWORD> sent = host.ShortMsgs();
    EXPECT_EQ(1, std::count(sent.begin(), sent.end(), Led(23, 0)));
    EXPECT_EQ(0, std::count(sent.begin(), sent.end(), Led(17, 1)));
    host.ClearCalls();
    Tap(kOutput);
    EXPECT_EQ(Led(17, 0), host.ShortMsgs().front());
}

TEST_F(SurfaceSelectionTest, OutputPressRereadsTheRecReadyLedAtTheNextRefresh)
{
    // A refresh has shown the RecReady LED of track 1 (dark) already, so
    // only the Output press can make the next refresh read it again: the
    // second bus is selected and armed.
    Refresh();
    host.paramValues[{4, 1, 5, 0}] = 1.0f;
    ButtonState().selectedBus = 1;
    Tap(kOutput);
    host.ClearCalls();
    Refresh();
    const std::vector<DWORD> sent = host.ShortMsgs();
    EXPECT_EQ(1, std::count(sent.begin(), sent.end(), Led(23, 1))) << "the armed bus's RecReady LED";
    bool armRead = false;
    for (const fakehost::Call& call : host.CallsNamed("GetParamValue"))
        armRead = armRead || call.args == std::vector<uint64_t>{4, 1, 5, 0};
    EXPECT_TRUE(armRead) << "record arm of bus 2 read";
}

TEST_F(SurfaceSelectionTest, EmptyContainerSelectsZeroAndMovesNoBank)
{
    host.stripCounts[4] = 0;
    ButtonState().selectedBus = 2;
    Tap(kOutput);
    EXPECT_EQ(4u, SelectedStripType());
    EXPECT_EQ(0u, SelectedBus());
    EXPECT_EQ(0, StateValue(1)) << "no bank to move to";
    Tap(kRight);
    EXPECT_EQ(0u, SelectedBus());
}

TEST_F(SurfaceSelectionTest, WaiLinkWritesTheTrackSelection)
{
    Tap(kRight);
    Tap(kRight);
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f}), WaiWrites());

    SetLinkWai(0);
    host.ClearCalls();
    Tap(kRight);
    EXPECT_EQ(3u, SelectedTrack());
    EXPECT_TRUE(WaiWrites().empty()) << "link off";

    SetLinkWai(1);
    Tap(kOutput);
    Tap(kRight);
    EXPECT_TRUE(WaiWrites().empty()) << "buses have no WAI";
}

TEST_F(SurfaceSelectionTest, HeldRightRepeatsAtTheRefreshesAfterTheDelays)
{
    const DWORD start = clock.TickCount();
    Press(kRight);
    EXPECT_EQ(1u, SelectedTrack()) << "one step at the press";
    std::vector<DWORD> stepsAt;
    DWORD selected = SelectedTrack();
    for (DWORD t = 50; t <= 1000; t += 50) {
        clock.Advance(50);
        Refresh();
        if (SelectedTrack() != selected) {
            stepsAt.push_back(clock.TickCount() - start);
            selected = SelectedTrack();
        }
    }
    EXPECT_EQ((std::vector<DWORD>{650, 800, 950}), stepsAt);
    EXPECT_EQ(4u, SelectedTrack());
    EXPECT_EQ(4, StateValue(2)) << "the bank follows each step";

    Release(kRight);
    for (int i = 0; i < 10; ++i) {
        clock.Advance(50);
        Refresh();
    }
    EXPECT_EQ(4u, SelectedTrack()) << "released: no more steps";
}

TEST_F(SurfaceSelectionTest, HeldLeftRepeatsToo)
{
    Tap(kRight);
    Tap(kRight);
    Press(kLeft);
    for (int i = 0; i < 13; ++i) {
        clock.Advance(50);
        Refresh();
    }
    EXPECT_EQ(0u, SelectedTrack()) << "at the press and at 650 ms";
    Release(kLeft);
}

TEST(SurfaceSelectionRealClockTest, HeldRightRepeatsOnTheSystemTickCount)
{
    // No manual clock: the repeat reads the system's tick count.
    RestartProcessState();
    fakehost::FakeHost host;
    host.AddStrips(0, 20);
    host.paramValues[{0, 0, 18, 0}] = 0.0f;
    IControlSurface* surface = nullptr;
    ASSERT_EQ(S_OK, NewSurface(&surface));
    ASSERT_EQ(S_OK, surface->Connect(&host, reinterpret_cast<HWND>(0x1234)));
    const DWORD start = GetTickCount();
    surface->MidiInShortMsg(Button(kRight, 1));
    // Refreshing until the press and two repeats moved the selection, or
    // ten seconds passed.
    const DWORD kGiveUpMs = 10000;
    DWORD elapsed = 0;
    while (ButtonState().selectedTrack < 3 && elapsed < kGiveUpMs) {
        Sleep(20);
        surface->RefreshSurface(1, 0);
        elapsed = GetTickCount() - start;
    }
    surface->MidiInShortMsg(Button(kRight, 0));
    EXPECT_EQ(3u, ButtonState().selectedTrack.load());
    // Read on the same clock as the repeat: the press came after start.
    EXPECT_GT(elapsed, 700u) << "not before the first delay and one period";
    surface->Disconnect();
    surface->Release();
    EXPECT_EQ(0, host.TotalOutstandingRefs());
}
