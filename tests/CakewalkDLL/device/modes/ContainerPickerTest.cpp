// The container picker through the surface: the eight position buttons
// (B0 0F position, B0 2F 41) select a strip relative to the bank offset of
// the current container, and the position indicators (B0 0C position,
// B0 2C 41 lit or 01 dark) show where the selected strip stands.
#include <chrono>
#include <thread>
#include <vector>

#include "HeldCall.h"
#include "ModesTestSupport.h"

using namespace modestest;

namespace {

class ContainerPickerTest : public ModesTest {
protected:
    void SetUp() override
    {
        ModesTest::SetUp();
        host.AddStrips(0, 20);  // 40 tracks
        host.AddStrips(5, 1);   // 2 mains
        ConnectQuietly();
    }

    // The position indicators sent (zones 0 to 7, lit or dark).
    std::vector<Indicator> PositionLeds()
    {
        std::vector<Indicator> sent;
        for (const Indicator& i : Indicators())
            if (i.zone < 8 && (i.port == 0x41 || i.port == 0x01))
                sent.push_back(i);
        return sent;
    }

    // All eight in order, the one at `lit` lit (none for 8).
    static std::vector<Indicator> Lit(int lit)
    {
        std::vector<Indicator> leds;
        for (BYTE p = 0; p < 8; ++p)
            leds.push_back({p, static_cast<BYTE>(p == lit ? 0x41 : 0x01)});
        return leds;
    }

    void BankUpByEight() { Zone(kBankZone, 0x41); }

    // The zones of the position indicators sent (0 to 7), in order; fails
    // at a pair on the indicator controllers that does not arrive whole.
    std::vector<int> PositionZonesInOrder()
    {
        std::vector<int> zones;
        bool zoneSent = false;
        BYTE zone = 0;
        for (DWORD word : host.ShortMsgs()) {
            const BYTE controller = static_cast<BYTE>(word >> 8);
            if ((word & 0xFF) != 0xB0 || (controller != 0x0C && controller != 0x2C))
                continue;
            if (controller == 0x0C) {
                EXPECT_FALSE(zoneSent) << "a zone without its value";
                zoneSent = true;
                zone = static_cast<BYTE>(word >> 16);
                continue;
            }
            EXPECT_TRUE(zoneSent) << "a value without its zone";
            zoneSent = false;
            if (zone < 8)
                zones.push_back(zone);
        }
        return zones;
    }

    // Fails unless the position indicators came as whole draws of all eight,
    // each in order.
    void ExpectWholeDrawsOfThePositions()
    {
        const std::vector<int> zones = PositionZonesInOrder();
        ASSERT_FALSE(zones.empty());
        ASSERT_EQ(0u, zones.size() % 8) << "whole draws only";
        for (size_t i = 0; i < zones.size(); ++i)
            ASSERT_EQ(static_cast<int>(i % 8), zones[i]) << "position LED " << i << " out of its draw";
    }
};

}  // namespace

TEST_F(ContainerPickerTest, LightsTheSelectedStripRelativeToTheBank)
{
    BankUpByEight();
    BankUpByEight();  // tracks from 16 on
    host.ClearCalls();
    Position(2);
    EXPECT_EQ(18, StateValue(3));
    EXPECT_EQ(Lit(2), PositionLeds()) << "the selection, once applied";

    host.ClearCalls();
    State(3)->SetValue(30);
    EXPECT_EQ(Lit(8), PositionLeds()) << "a selection beyond the eight lights none";

    host.ClearCalls();
    State(3)->SetValue(23);
    EXPECT_EQ(Lit(7), PositionLeds());
    host.ClearCalls();
    Zone(kBankZone, 0x40);  // back to 8: the selection is now beyond them
    EXPECT_EQ(Lit(8), PositionLeds());
}

TEST_F(ContainerPickerTest, PressSelectsInTheCurrentContainer)
{
    struct Case {
        const char* name;
        int container;
        DWORD offsetState;
        int offset;
        BYTE position;
        DWORD selectedState;
        int selected;
    };
    const Case cases[] = {
        {"tracks from 16, position 5", 0, 2, 16, 5, 3, 21},
        {"buses from 2, position 1", 1, 4, 2, 1, 5, 3},
        {"mains from 0, position 1", 2, 6, 0, 1, 7, 1},
        {"tracks from 0, position 0", 0, 2, 0, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The offset first: a container change re-applies the offsets as they
        // are then, at the next flush.
        State(c.offsetState)->SetValue(c.offset);
        State(1)->SetValue(c.container);
        host.ClearCalls();
        Position(c.position);
        EXPECT_EQ(c.selected, StateValue(c.selectedState));
        EXPECT_EQ(Lit(c.position), PositionLeds());
    }
}

TEST_F(ContainerPickerTest, OnlyPressesAtTheEightPositionsSelect)
{
    struct Case {
        const char* name;
        BYTE zone, port;
    };
    const Case cases[] = {
        {"release at position 5", 5, 0x01},
        {"another port value at position 5", 5, 0x45},
        {"press beyond the eight (zone 12)", 12, 0x41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearCalls();
        Zone(c.zone, c.port);
        EXPECT_EQ(0, StateValue(3));
        EXPECT_TRUE(PositionLeds().empty()) << "the lit position is up to date";
    }
}

TEST_F(ContainerPickerTest, WhileTheZoneShiftIsHeldPressesSelectNothing)
{
    HoldZoneShift();
    EXPECT_EQ(Lit(0), PositionLeds()) << "the zone shift lights the positions again";

    host.ClearCalls();
    Position(3);
    EXPECT_EQ(0, StateValue(3));
    EXPECT_TRUE(PositionLeds().empty()) << "up to date: nothing sent";

    // A load stores the selection without telling anyone: the lit position
    // is out of date until a press brings it up to date.
    ASSERT_EQ(S_OK, LoadStates({{3, 5}}));
    host.ClearCalls();
    Position(3);
    EXPECT_EQ(5, StateValue(3)) << "nothing selected";
    EXPECT_EQ(Lit(5), PositionLeds());
    host.ClearCalls();
    Position(3);
    EXPECT_TRUE(PositionLeds().empty());

    ReleaseZoneShift();
    host.ClearCalls();
    Position(3);
    EXPECT_EQ(3, StateValue(3)) << "selects again once released";
}

TEST_F(ContainerPickerTest, WhileAQueryIsShownThePositionsAreNotThePickers)
{
    HoldZoneShift();
    Zone(kShiftZone, 0x45);  // the insert query
    ReleaseZoneShift();
    host.ClearCalls();
    Position(5);
    EXPECT_EQ(0, StateValue(3)) << "nothing selected";
    EXPECT_TRUE(PositionLeds().empty()) << "nothing sent";
    State(3)->SetValue(2);  // selected elsewhere meanwhile

    HoldZoneShift();
    host.ClearCalls();
    Zone(kQueryZone, 0x40);  // no query
    EXPECT_EQ(Lit(2), PositionLeds()) << "lit again once the query is closed";
}

TEST_F(ContainerPickerTest, ConnectLightsThePositionsAgain)
{
    Position(4);
    ASSERT_EQ(S_OK, surface->Disconnect());
    host.ClearCalls();
    ASSERT_EQ(S_OK, Connect());
    const std::vector<Indicator> leds = PositionLeds();
    ASSERT_GE(leds.size(), 8u);
    EXPECT_EQ(Lit(4), std::vector<Indicator>(leds.end() - 8, leds.end()));
}

TEST_F(ContainerPickerTest, ItsPositionsAndAQuerysNeverInterleave)
{
    // One thread opens and closes the transport query, whose draw and
    // whose closing take the positions and the query indicator; the other
    // moves the selected track, which the picker lights while no query is
    // shown. Bounded; every pair on the indicator controllers must arrive
    // whole, and every draw of the positions whole and in order.
    constexpr int kRounds = 300;
    CStateShifter* activeQuery = State(19);
    CStateShifter* selectedTrack = State(3);
    host.ClearCalls();
    std::thread queries([activeQuery] {
        for (int i = 0; i < kRounds; ++i) {
            activeQuery->SetValue(1);
            activeQuery->SetValue(0);
        }
    });
    for (int i = 0; i < kRounds; ++i)
        selectedTrack->SetValue(i % 8);
    queries.join();
    ExpectWholeDrawsOfThePositions();
}

TEST_F(ContainerPickerTest, ItWaitsForAQuerysDrawUnderWay)
{
    // The insert query is shown and draws again for a newly selected track
    // on a thread of its own, held by the host as it asks for the first
    // insert's name, its first position LED sent. Meanwhile a second thread
    // closes the query and, once the query is closed, this one moves the
    // bank, which the picker lights. The picker waits for the query's draw:
    // every draw of the positions is whole, and the picker's come last.
    host.paramValues[{0, 1, 27, 0}] = 2.0f;  // track 1 has two inserts
    State(19)->SetValue(3);
    host.ClearCalls();
    CStateShifter* selectedTrack = State(3);
    CStateShifter* activeQuery = State(19);
    {
        fakehost::HeldCall held(host, [](const fakehost::Call& call) { return call.name == "GetParamName"; });
        std::thread drawing([selectedTrack] { selectedTrack->SetValue(1); });
        std::thread closing;
        const bool wasHeld = held.WaitUntilHeld();
        if (wasHeld) {
            closing = std::thread([activeQuery] { activeQuery->SetValue(0); });
            // The query is closed as soon as the state holds 0; its listeners
            // are told after.
            const auto giveUp = std::chrono::steady_clock::now() + fakehost::HeldCall::kLongest;
            while (activeQuery->GetValue() != 0 && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::yield();
            State(2)->SetValue(1);  // bank offset 1: track 1 is at position 0
        }
        held.OtherDone();
        drawing.join();
        if (closing.joinable())
            closing.join();
        ASSERT_TRUE(wasHeld) << "the query's draw never asked for a name";
    }

    ExpectWholeDrawsOfThePositions();
    const std::vector<Indicator> leds = PositionLeds();
    ASSERT_GE(leds.size(), 8u) << "the picker's draw";
    EXPECT_EQ(Lit(0), std::vector<Indicator>(leds.end() - 8, leds.end())) << "the picker's positions last";
}
