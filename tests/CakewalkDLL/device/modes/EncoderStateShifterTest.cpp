// The encoder pages through the surface: controller 72 (B0 48 v) steps the
// page of the current container by the low six bits, up when bit 6 is set;
// in insert mode it moves the first insert parameter shown instead; a page
// loaded from the saved states is taken as it is, and is bounded wherever it
// is used. The first detent after a turn drives the new page.
#include <algorithm>
#include <climits>
#include <ostream>
#include <vector>

#include "ModesTestSupport.h"

using namespace modestest;

namespace {

enum : DWORD { kTrackPage = 16, kBusPage = 17, kFirstInsertParam = 10 };

class EncoderStateShifterTest : public ModesTest {
protected:
    void SetUp() override
    {
        ModesTest::SetUp();
        ConnectQuietly();
    }
};

}  // namespace

TEST_F(EncoderStateShifterTest, TurnsStepTheTracksPageWithinItsRange)
{
    Turn(0x44);
    ASSERT_EQ(4, StateValue(kTrackPage));
    struct Step {
        const char* name;
        BYTE value;
        int page;
    };
    const Step steps[] = {
        {"up 1", 0x41, 5},
        {"down 3", 0x03, 2},
        {"up 63: clamped at 10", 0x7F, 10},
        {"up 1 at the end", 0x41, 10},
        {"down 63: clamped at 0", 0x3F, 0},
        {"down 1 at the start", 0x01, 0},
        {"up 0", 0x40, 0},
        {"down 0", 0x00, 0},
        {"up 7", 0x47, 7},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Turn(step.value);
        EXPECT_EQ(step.page, StateValue(kTrackPage));
        EXPECT_EQ(0, StateValue(kBusPage)) << "the buses' page stays";
    }
    EXPECT_EQ(ModeDisplay(0x05, 0x00, 0x03, 0x07), ModeDisplays().back()) << "the display shows the page";
}

TEST_F(EncoderStateShifterTest, OnlyThePageOfTheCurrentContainerMoves)
{
    struct Case {
        const char* name;
        int container;
        int trackPage, busPage;
    };
    const Case cases[] = {
        {"tracks", 0, 2, 0},
        {"buses", 1, 2, 2},
        {"mains: neither", 2, 2, 2},
        {"tracks again", 0, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State(1)->SetValue(c.container);
        Turn(0x42);
        EXPECT_EQ(c.trackPage, StateValue(kTrackPage));
        EXPECT_EQ(c.busPage, StateValue(kBusPage));
    }
}

TEST_F(EncoderStateShifterTest, InInsertModeTurnsMoveTheFirstInsertParameter)
{
    // Track 0 holds one insert with 24 parameters: the first shown goes up
    // to 16.
    host.paramValues[{0, 0, 27, 0}] = 1.0f;
    host.paramValues[{0, 0, 28, 0}] = 24.0f;
    Zone(kShiftZone, 0x45);  // insert mode
    ASSERT_EQ(1, StateValue(20));
    State(kFirstInsertParam)->SetValue(8);
    ASSERT_EQ(8, StateValue(kFirstInsertParam));

    Turn(0x42);
    EXPECT_EQ(10, StateValue(kFirstInsertParam));
    Turn(0x7F);
    EXPECT_EQ(16, StateValue(kFirstInsertParam)) << "within the insert's parameters";
    Turn(0x05);
    EXPECT_EQ(11, StateValue(kFirstInsertParam));
    EXPECT_EQ(0, StateValue(kTrackPage));
    EXPECT_EQ(0, StateValue(kBusPage));
}

TEST_F(EncoderStateShifterTest, LoadedPageIsTakenUncheckedUntilTheNextTurn)
{
    host.ClearCalls();
    ASSERT_EQ(S_OK, LoadStates({{kTrackPage, 12}, {kBusPage, -3}}));
    EXPECT_EQ(12, StateValue(kTrackPage));
    EXPECT_EQ(-3, StateValue(kBusPage));
    EXPECT_TRUE(ModeDisplays().empty()) << "nobody is told";

    Turn(0x41);
    EXPECT_EQ(10, StateValue(kTrackPage)) << "13, brought into the range";
    EXPECT_EQ((std::vector<std::vector<BYTE>>{ModeDisplay(0x05, 0x00, 0x03, 0x09)}), ModeDisplays());
    State(1)->SetValue(1);
    Turn(0x00);
    EXPECT_EQ(0, StateValue(kBusPage));
}

TEST_F(EncoderStateShifterTest, PageLoadedBeforeConnectIsTakenAsItIs)
{
    surface->Disconnect();
    surface->Release();
    ASSERT_EQ(S_OK, devicetest::NewSurface(&surface));
    impl = static_cast<CControlSurface*>(surface);
    ASSERT_EQ(S_OK, LoadStates({{kTrackPage, 12}}));
    ASSERT_EQ(S_OK, Connect());
    EXPECT_EQ(12, StateValue(kTrackPage)) << "kept until the page exists, then taken as it is";
}

namespace {

// The host parameter one encoder detent wrote to on the first track.
struct DetentWrite {
    DWORD stripType;
    DWORD paramId;
    DWORD paramNumber;
    bool operator==(const DetentWrite& other) const
    {
        return stripType == other.stripType && paramId == other.paramId && paramNumber == other.paramNumber;
    }
};

std::ostream& operator<<(std::ostream& out, const DetentWrite& w)
{
    return out << "{type " << w.stripType << ", id " << w.paramId << ", number " << w.paramNumber << "}";
}

class EncoderPageBindingTest : public EncoderStateShifterTest {
protected:
    // The container's change and what it records take effect.
    void ShowContainer(int container)
    {
        State(1)->SetValue(container);
        Refresh();
    }

    // One detent up, long after the last, and the writes it made: those
    // with the trigger of a control the host has no touch of (the meter's
    // switch, which a rebinding may write, carries the buttons' trigger).
    std::vector<DetentWrite> Detent()
    {
        clock.Advance(1000);
        host.ClearCalls();
        In(Word(0xE0, 0x00, 0x00));
        std::vector<DetentWrite> writes;
        for (const fakehost::Call& call : host.CallsNamed("SetParamValue")) {
            if (call.args[4] != kUntouchedTrigger)
                continue;
            EXPECT_EQ(0u, call.args[1]) << "the first strip";
            writes.push_back(
                {static_cast<DWORD>(call.args[0]), static_cast<DWORD>(call.args[2]), static_cast<DWORD>(call.args[3])});
        }
        return writes;
    }

    static constexpr uint64_t kUntouchedTrigger = 2;
};

// Host parameters of the encoder pages: pan on page 0; on page p the first
// choice's parameter with number p - 1.
constexpr DWORD kPan = 1, kPageParam = 22;

}  // namespace

TEST_F(EncoderPageBindingTest, TheFirstDetentAfterATurnDrivesTheNewPage)
{
    struct Step {
        const char* name;
        int container;
        BYTE turn;
        DetentWrite write;
    };
    const Step steps[] = {
        {"tracks: page 1", 0, 0x41, {0, kPageParam, 0}}, {"tracks: page 3", 0, 0x42, {0, kPageParam, 2}},
        {"tracks: back to pan", 0, 0x03, {0, kPan, 0}},  {"buses: page 2", 1, 0x42, {4, kPageParam, 1}},
        {"buses: page 10", 1, 0x4F, {4, kPageParam, 9}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ShowContainer(step.container);
        Turn(step.turn);
        EXPECT_EQ(std::vector<DetentWrite>{step.write}, Detent());
    }
}

TEST_F(EncoderPageBindingTest, LoadedPagesReachTheHostOnlyAsPagesOfTheRange)
{
    // The strip's zone switch drives the page's send switch (function 1).
    State(14)->SetValue(1);
    struct Case {
        const char* name;
        int loaded;
        int page;    // what the loaded page is taken for
        int turned;  // the page after one turn up
    };
    const Case cases[] = {
        {"12", 12, 10, 10},           {"-1", -1, 0, 1}, {"1000000", 1000000, 10, 10}, {"INT_MIN", INT_MIN, 0, 1},
        {"INT_MAX", INT_MAX, 10, 10},
    };
    auto detentWrite = [](int page) {
        return page == 0 ? DetentWrite{0, kPan, 0} : DetentWrite{0, kPageParam, static_cast<DWORD>(page - 1)};
    };
    // The mode display: "PN" with its marker on page 0, else P and the page
    // (pages 9 and 10 both show 9).
    auto modeDisplay = [](int page) {
        return page == 0 ? ModeDisplay(0x45, 0x00, 0x04, 0x0E)
                         : ModeDisplay(0x05, 0x00, 0x03, static_cast<BYTE>(std::min(page, 9)));
    };
    // The number of the switch parameter a press of the zone switch writes.
    auto zoneSwitchNumber = [this] {
        host.ClearCalls();
        Zone(0, 0x44);
        const std::vector<fakehost::Call> writes = host.CallsNamed("SetParamValue");
        EXPECT_EQ(1u, writes.size());
        return writes.empty() ? ~0u : static_cast<DWORD>(writes[0].args[3]);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buses shown, on a page the tracks' page never shows as.
        ShowContainer(1);
        State(kBusPage)->SetValue(1);
        State(kTrackPage)->SetValue(0);
        ASSERT_EQ(S_OK, LoadStates({{kTrackPage, c.loaded}}));
        ASSERT_EQ(c.loaded, StateValue(kTrackPage)) << "stored as it was";
        host.ClearCalls();
        ShowContainer(0);  // the tracks: the strip rebinds
        const std::vector<std::vector<BYTE>> displays = ModeDisplays();
        ASSERT_FALSE(displays.empty());
        EXPECT_EQ(modeDisplay(c.page), displays.back());
        EXPECT_EQ(std::vector<DetentWrite>{detentWrite(c.page)}, Detent());
        EXPECT_EQ(static_cast<DWORD>(std::max(c.page - 1, 0)), zoneSwitchNumber());

        Turn(0x41);
        EXPECT_EQ(c.turned, StateValue(kTrackPage));
        EXPECT_EQ(std::vector<DetentWrite>{detentWrite(c.turned)}, Detent());
        EXPECT_EQ(static_cast<DWORD>(c.turned - 1), zoneSwitchNumber());
    }
}
