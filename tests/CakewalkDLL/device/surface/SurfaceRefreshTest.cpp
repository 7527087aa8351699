// The periodic refresh: the LEDs that follow the host (Punch and Loop one per
// refresh, Output and RecReady after a change of strip type, Write and Read),
// the selection that follows the bank and the host's WAI position, and the
// transport LEDs the transport's status poll drives.
#include <algorithm>
#include <limits>
#include <vector>

#include "DeviceSurfaceFixture.h"
#include "glue/UserButtonSettings.h"

using namespace devicetest;

namespace {

const DWORD kMixerRefresh = 1;
const DWORD kTransportRefresh = 2;

class SurfaceRefreshTest : public DeviceSurfaceTest {
protected:
    void SetUp() override
    {
        DeviceSurfaceTest::SetUp();
        ConnectQuietly();
        // The first refresh after a connect shows the RecReady LED.
        Refresh();
        host.ClearCalls();
    }

    // The LEDs sent whose numbers are in leds.
    std::vector<DWORD> LedsOf(std::vector<BYTE> leds)
    {
        std::vector<DWORD> sent;
        for (DWORD word : host.ShortMsgs())
            if ((word & 0xFF) == 0xA0
                && std::find(leds.begin(), leds.end(), static_cast<BYTE>(word >> 8)) != leds.end())
                sent.push_back(word);
        return sent;
    }
    std::vector<DWORD> DeviceLeds() { return LedsOf({6, 8, 13, 14, 17, 23}); }

    // The host moves the surface's bank, as through ISurfaceParamMapping.
    void HostMovesBank(DWORD first, DWORD stripType)
    {
        ISurfaceParamMapping* mapping = nullptr;
        ASSERT_EQ(S_OK, surface->QueryInterface(IID_ISurfaceParamMapping, reinterpret_cast<void**>(&mapping)));
        EXPECT_EQ(S_OK, mapping->SetBankRange(first, stripType));
        mapping->Release();
    }
};

}  // namespace

TEST_F(SurfaceRefreshTest, PunchAndLoopOnePerRefresh)
{
    host.transportFlags[6] = TRUE;
    host.transportFlags[5] = 2;  // a host flag other than 1 lights its LED with 01
    Refresh();
    EXPECT_EQ(std::vector<DWORD>{Led(6, 1)}, DeviceLeds());
    for (const fakehost::Call& call : host.CallsNamed("GetParamValue"))
        EXPECT_NE(18u, call.args[2]) << "the rest (the WAI link first) waits for the next refresh";
    host.ClearCalls();
    Refresh();
    EXPECT_EQ(std::vector<DWORD>{Led(8, 1)}, DeviceLeds());
    host.ClearCalls();
    Refresh();
    EXPECT_TRUE(DeviceLeds().empty());
    host.transportFlags[6] = FALSE;
    Refresh();
    EXPECT_EQ(std::vector<DWORD>{Led(6, 0)}, DeviceLeds());
}

TEST_F(SurfaceRefreshTest, ContainerChangedByTheHostIsFollowedNotUndone)
{
    // 2 tracks and 4 buses; the selection of buses was left at 3, beyond
    // the tracks.
    ButtonState().selectedBus = 3;
    host.stripCounts[0] = 2;
    host.paramValues[{4, 0, 5, 0}] = 1.0f;  // bus 0 armed
    HostMovesBank(0, 4);
    Refresh();  // the change takes effect at this refresh's end
    host.ClearCalls();
    Refresh();
    EXPECT_EQ(1, StateValue(1)) << "still buses";
    EXPECT_EQ(4u, SelectedStripType());
    EXPECT_EQ(0u, SelectedBus()) << "the bus at the bank offset";
    EXPECT_EQ((std::vector<DWORD>{Led(17, 1), Led(23, 1)}), DeviceLeds()) << "Output and the bus's RecReady";
    const std::vector<fakehost::Call> counted = host.CallsNamed("GetStripCount");
    ASSERT_FALSE(counted.empty());
    for (const fakehost::Call& call : counted)
        EXPECT_EQ(4u, call.args[0]) << "the buses are counted";

    host.ClearCalls();
    Refresh();
    EXPECT_TRUE(DeviceLeds().empty()) << "shown once per change";
}

TEST_F(SurfaceRefreshTest, SelectionLeftBeyondTheLastStripMovesTheBank)
{
    SetLinkWai(0);
    ButtonState().selectedTrack = 15;
    host.stripCounts[0] = 6;
    Refresh();
    Refresh();
    EXPECT_EQ(5u, SelectedTrack());
    EXPECT_EQ(5, StateValue(2));
}

TEST_F(SurfaceRefreshTest, EmptyContainerSelectsZeroAndMovesNoBank)
{
    host.stripCounts[4] = 0;
    ButtonState().selectedBus = 3;
    HostMovesBank(0, 4);
    Refresh();
    host.ClearCalls();
    Refresh();
    EXPECT_EQ(0u, SelectedBus());
    EXPECT_EQ(1, StateValue(1)) << "buses, still";
    EXPECT_EQ(0, StateValue(4));
}

TEST_F(SurfaceRefreshTest, WriteAndReadLedsFollowTheHost)
{
    host.writeEnables[{0, 0, 0x7FFFFFFF, 0}] = 5;  // normalised to 01
    Refresh();
    host.readEnables[{0, 0, 0x7FFFFFFF, 0}] = TRUE;
    Refresh();
    host.writeEnables[{0, 0, 0x7FFFFFFF, 0}] = FALSE;
    Refresh();
    EXPECT_EQ((std::vector<DWORD>{Led(14, 1), Led(13, 1), Led(14, 0)}), DeviceLeds());
    EXPECT_TRUE(host.CallsNamed("SetWriteEnable").empty()) << "only shown, never written back";

    // A failing read leaves its LED as it is.
    host.ClearCalls();
    host.callResults["GetWriteEnable"] = E_FAIL;
    host.writeEnables[{0, 0, 0x7FFFFFFF, 0}] = TRUE;
    Refresh();
    EXPECT_TRUE(DeviceLeds().empty());
}

TEST_F(SurfaceRefreshTest, WithoutTheMixerExtensionOnlyReadIsMissing)
{
    host.SetAbsent(fakehost::MixerExt);
    surface->Disconnect();
    ConnectQuietly();
    Refresh();
    host.ClearCalls();
    host.writeEnables[{0, 0, 0x7FFFFFFF, 0}] = TRUE;
    host.readEnables[{0, 0, 0x7FFFFFFF, 0}] = TRUE;
    Refresh();
    EXPECT_EQ(std::vector<DWORD>{Led(14, 1)}, DeviceLeds());
    EXPECT_TRUE(host.CallsNamed("GetReadEnable").empty());

    // A held Right still repeats.
    Press(21);
    clock.Advance(650);
    Refresh();
    EXPECT_EQ(2u, SelectedTrack());
    Release(21);
}

TEST_F(SurfaceRefreshTest, WaiLinkFollowsTheHostAndTheHostFollowsTheBank)
{
    // The host moves its WAI position to track 5 while the surface shows 2.
    ButtonState().selectedTrack = 2;
    State(2)->SetValue(2);
    SetWai(5.0f);
    Refresh();
    EXPECT_EQ(5u, SelectedTrack());
    Refresh();
    EXPECT_EQ(5, StateValue(2)) << "the surface's bank follows";

    // The surface's bank moves to 7: the host's WAI position follows.
    host.ClearCalls();
    State(2)->SetValue(7);
    Refresh();
    EXPECT_EQ(7.0f, Wai());
    EXPECT_EQ(7u, SelectedTrack());

    // Link off: neither follows.
    SetLinkWai(0);
    SetWai(3.0f);
    Refresh();
    EXPECT_EQ(7u, SelectedTrack());
    EXPECT_EQ(3.0f, Wai());
}

TEST_F(SurfaceRefreshTest, HostWaiPositionsAreClampedBeforeTheyBecomeIndexes)
{
    struct Case {
        const char* name;
        float wai;
        DWORD selected;
    };
    const Case cases[] = {
        {"negative", -3.0f, 0},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
        {"far beyond the tracks", 1e12f, 19},
        {"a fraction", 4.75f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonState().selectedTrack = 1;
        State(2)->SetValue(1);
        SetWai(c.wai);
        Refresh();
        Refresh();
        EXPECT_EQ(c.selected, SelectedTrack());
        EXPECT_EQ(static_cast<int>(c.selected), StateValue(2));
    }
}

TEST_F(SurfaceRefreshTest, TransportLedsFollowTheTransportStatus)
{
    struct Step {
        const char* name;
        BOOL playing, recording;
        std::vector<DWORD> leds;
    };
    const Step steps[] = {
        {"stopped: already shown", FALSE, FALSE, {}},
        {"recording", FALSE, TRUE, {Led(0, 1), Led(2, 0), Led(1, 1)}},
        {"playing: Record stays lit", TRUE, FALSE, {Led(1, 1), Led(2, 0)}},
        {"recording again", TRUE, TRUE, {Led(0, 1), Led(2, 0), Led(1, 1)}},
        {"the same status again", TRUE, TRUE, {}},
        {"stopped", FALSE, FALSE, {Led(2, 1), Led(1, 0), Led(0, 0)}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        host.ClearCalls();
        host.transportFlags[1] = step.playing;
        host.transportFlags[3] = step.recording;
        Refresh(kTransportRefresh);
        EXPECT_EQ(step.leds, LedsOf({0, 1, 2}));
    }
}
