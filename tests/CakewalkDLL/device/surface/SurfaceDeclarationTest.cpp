// The device's declaration as the surface's zone switches and controllers
// reach it: the zone shift, the queries, bank moves by 1 and by 8, the mode
// states, the transport's locate keys, and the meter capability.
#include <vector>

#include "DeviceSurfaceFixture.h"

using namespace devicetest;

namespace {

// These are the zone numbers that Zone sends. In the value beside them, 0x40 marks a switch as
// down and the low bits give its number: 0x47 is switch 7 pressed, 0x03 is switch 3 released.
enum : BYTE { kZoneShift = 8, kQueryZone = 9, kBankZone = 10, kSwitchZone = 11, kLocateZone = 15 };

class SurfaceDeclarationTest : public DeviceSurfaceTest {
protected:
    void SetUp() override
    {
        DeviceSurfaceTest::SetUp();
        ConnectQuietly();
    }
    void HoldZoneShift() { Zone(kZoneShift, 0x40); }
    void ReleaseZoneShift() { Zone(kZoneShift, 0x00); }
    // This counts calls for any transport flag, not just Play's, so a test using it must press no
    // other button that sets one.
    size_t PlayStarts() { return host.CallsNamed("SetTransportFlag").size(); }
};

}  // namespace

// State 15 reads 0 while the zone shift is held and 1 otherwise; state 19 holds the query shown, 0
// for none. Play gets through only when both allow it, so of the three presses just the last one
// counts.
TEST_F(SurfaceDeclarationTest, ZoneShiftChoosesBetweenTransportAndQueries)
{
    HoldZoneShift();
    EXPECT_EQ(0, StateValue(15));
    Press(6);
    EXPECT_EQ(0u, PlayStarts()) << "the transport waits while the zone shift is held";
    Zone(kQueryZone, 0x47);
    EXPECT_EQ(1, StateValue(19));
    Zone(kBankZone, 0x41);
    EXPECT_EQ(8, StateValue(2)) << "bank moves work either way";

    ReleaseZoneShift();
    EXPECT_EQ(1, StateValue(15));
    Press(6);
    EXPECT_EQ(0u, PlayStarts()) << "the transport waits while the transport query is shown";
    // The same switch opened the query above with the zone shift held. Here it leaves the state at
    // 1, and switch 0 then closes the query.
    Zone(kQueryZone, 0x47);
    EXPECT_EQ(1, StateValue(19)) << "without the zone shift zone 9 opens no query";
    Zone(kQueryZone, 0x40);
    EXPECT_EQ(0, StateValue(19)) << "without the zone shift zone 9's switch 0 is the query's exit";
    Press(6);
    EXPECT_EQ(1u, PlayStarts());
    Zone(kBankZone, 0x40);
    EXPECT_EQ(0, StateValue(2));
}

// The steps build on one another, so their order matters: the bank goes from 0 to 8, 9, back to 8,
// then 16, and the last move ends at 19 instead of 24.
TEST_F(SurfaceDeclarationTest, ZoneInputMovesItsStates)
{
    struct Step {
        const char* name;
        bool zoneShift;
        BYTE zone, value;
        // State 12 chooses the bank step: 0 moves by 8 and 1 moves by 1.
        DWORD state;
        int expected;
    };
    const Step steps[] = {
        {"bank up by 8", false, kBankZone, 0x41, 2, 8},
        {"bank step 1", false, kBankZone, 0x42, 12, 1},
        {"bank up by 1", false, kBankZone, 0x41, 2, 9},
        {"bank down by 1", false, kBankZone, 0x40, 2, 8},
        {"bank step 8 again: wraps", false, kBankZone, 0x42, 12, 0},
        {"bank up by 8: clamped to the tracks", false, kBankZone, 0x41, 2, 16},
        {"bank up once more", false, kBankZone, 0x41, 2, 19},
        {"RecReady function 2", false, kBankZone, 0x46, 13, 2},
        {"RecReady function 0", false, kBankZone, 0x44, 13, 0},
        {"zone switch function 3", false, kSwitchZone, 0x43, 14, 3},
        {"encoder mode toggles", false, kZoneShift, 0x45, 20, 1},
        {"encoder mode wraps", false, kZoneShift, 0x45, 20, 0},
        {"choose-insert query", true, kZoneShift, 0x45, 19, 3},
        {"container query", true, kZoneShift, 0x47, 19, 4},
        {"locator query", true, kQueryZone, 0x46, 19, 2},
        {"meter query", true, kQueryZone, 0x45, 19, 5},
        {"no query", true, kQueryZone, 0x40, 19, 0},
        {"fine-tweak display", true, kZoneShift, 0x43, 21, 2},
        {"fine-tweak display released", false, kZoneShift, 0x03, 21, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.zoneShift)
            HoldZoneShift();
        // The zone shift is held only around the input and released before the state is read, so a
        // query or the fine-tweak display must outlast it.
        Zone(step.zone, step.value);
        if (step.zoneShift)
            ReleaseZoneShift();
        EXPECT_EQ(step.expected, StateValue(step.state));
    }
    In(Word(0xB0, 0x49, 0x01));
    EXPECT_EQ(1, StateValue(18)) << "controller 73 toggles the parameter choice";
    In(Word(0xB0, 0x49, 0x01));
    EXPECT_EQ(0, StateValue(18));
}

TEST_F(SurfaceDeclarationTest, LocateKeysRunTheirCommands)
{
    Zone(kLocateZone, 0x40);
    Zone(kLocateZone, 0x41);
    Zone(kLocateZone, 0x44);
    Zone(27, 0x40);
    // The order of the list ties each key to its command; the last one, 169, comes from zone 27.
    EXPECT_EQ((std::vector<DWORD>{35, 36, 168, 169}), Commands());
    HoldZoneShift();
    host.ClearCalls();
    Zone(kLocateZone, 0x40);
    EXPECT_TRUE(Commands().empty()) << "the transport waits while the zone shift is held";
}

// The plain fixture is used because SurfaceDeclarationTest connects in its SetUp, before the
// interface could be taken away.
TEST_F(DeviceSurfaceTest, WithoutTheIdentityInterfaceThereIsNoMeter)
{
    host.SetAbsent(fakehost::Identity);
    ASSERT_EQ(S_OK, Connect());
    EXPECT_EQ(nullptr, State(22));
    Zone(8, 0x40);
    Zone(9, 0x45);
    EXPECT_EQ(0, StateValue(19)) << "no meter query";
    // The transport query opens with the same zone shift still held, so the 0 before it is due to
    // the missing meter and not to the shift.
    Zone(9, 0x47);
    EXPECT_EQ(1, StateValue(19));
}

TEST_F(DeviceSurfaceTest, HostWithoutTheMeterCapability)
{
    // S_FALSE passes the SUCCEEDED macro, so a check for mere success would take this answer for a
    // yes and declare the meter.
    host.queryCapabilityResult = S_FALSE;
    ASSERT_EQ(S_OK, Connect());
    ASSERT_FALSE(host.CallsNamed("QueryCapability").empty());
    EXPECT_EQ(3u, host.CallsNamed("QueryCapability")[0].args[0]) << "the meter capability, asked first";
    EXPECT_EQ(nullptr, State(22));
}

TEST_F(SurfaceDeclarationTest, TheStripShowsTheStripAtTheBankOffset)
{
    Zone(kBankZone, 0x41);  // tracks from 8 on
    host.ClearCalls();
    // The fader's position comes as two controllers, the upper part on 0x00 and the lower on 0x20.
    // An upper part of 0x40 is 64 * 128 = 8192 of 16383.
    In(Word(0xB0, 0x00, 0x40));  // the fader, half way
    In(Word(0xB0, 0x20, 0x00));
    const std::vector<fakehost::Call> set = host.CallsNamed("SetParamValue");
    // The list must hold a call before set[0] is read, so this check ends the test when there is
    // none.
    ASSERT_FALSE(set.empty());
    EXPECT_EQ(0u, set[0].args[0]) << "a track";
    EXPECT_EQ(8u, set[0].args[1]) << "the one at the bank offset";
    EXPECT_EQ(0u, set[0].args[2]) << "its volume";
}
