// What every query does alike, through the real device surface: the
// indicators it sends while the surface is declared, connected and
// disconnected and while queries open and close; the line and LEDs it draws;
// paging one item at a time; which presses count; the exit key; and the
// transport's MIDI actions, which wait while a query other than the meter
// query is shown. The choose-insert query, whose number of choices is the
// host's, serves for the paging cases.
#include <algorithm>
#include <string>
#include <vector>

#include "QueryTestSupport.h"

using namespace querytest;

namespace {

std::vector<Indicator> Sorted(std::vector<Indicator> pairs)
{
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

class QueryModesTest : public QueryTest {
protected:
    // The indicator pairs of zones 8 and 9 among the given short messages.
    static std::vector<Indicator> QueryIndicatorsIn(const std::vector<DWORD>& sent)
    {
        std::vector<Indicator> pairs;
        for (const Indicator& pair : devicetest::IndicatorsIn(sent))
            if (pair.zone == 8 || pair.zone == 9)
                pairs.push_back(pair);
        return pairs;
    }
    // What the first connect sends on zones 8 and 9 before the mode message.
    // First what is sent while the surface is declared, in order: what the
    // queries send while they are made (declared, in order), then the
    // choice-LED updater, made after every query, which sets its zone 8
    // message to the zone shift off, the effects off, the fine-tweak display
    // off and the effects off again. Then what is sent when connect sets the
    // active query to none: the transport and locator queries send their own
    // indicator off and zone 9's off, in an order among the queries that is
    // not fixed; repeats of what a message sent last are not sent, so the
    // other queries and the updater send nothing.
    // A reconnect first sets the zone shift and the fine-tweak display to
    // their starting values, which the updater shows (the zone shift off, the
    // fine-tweak display off); then the active query set to none sends the
    // queries' part again and the updater's effects off, whose message last
    // carried another value, in any order among them.
    void ExpectConnectIndicators(std::vector<Indicator> declared)
    {
        const std::vector<Indicator> declaredByUpdater = {{8, 0x00}, {8, 0x05}, {8, 0x03}, {8, 0x05}};
        declared.insert(declared.end(), declaredByUpdater.begin(), declaredByUpdater.end());
        const std::vector<Indicator> connected = {{9, 0x00}, {9, 0x00}, {9, 0x06}, {9, 0x07}};
        const std::vector<Indicator> sent = QueryIndicatorsIn(BeforeModeMessage());
        ASSERT_EQ(declared.size() + connected.size(), sent.size());
        EXPECT_EQ(declared, std::vector<Indicator>(sent.begin(), sent.begin() + declared.size()));
        EXPECT_EQ(connected, Sorted({sent.begin() + declared.size(), sent.end()}));
        EXPECT_EQ((Indicator{9, 0x00}), LastOfZone(9, sent)) << "the surface is left with no query shown";

        ASSERT_EQ(S_OK, surface->Disconnect());
        host.ClearCalls();
        ASSERT_EQ(S_OK, Connect());
        const std::vector<Indicator> restarted = {{8, 0x00}, {8, 0x03}};
        std::vector<Indicator> reconnected = connected;
        reconnected.push_back({8, 0x05});
        const std::vector<Indicator> again = QueryIndicatorsIn(BeforeModeMessage());
        ASSERT_EQ(restarted.size() + reconnected.size(), again.size());
        EXPECT_EQ(restarted, std::vector<Indicator>(again.begin(), again.begin() + restarted.size()));
        EXPECT_EQ(Sorted(reconnected), Sorted({again.begin() + restarted.size(), again.end()}));
        EXPECT_EQ((Indicator{9, 0x00}), LastOfZone(9, again)) << "the surface is left with no query shown";
    }
    // The last of the pairs sent on a zone; none when there is none.
    static Indicator LastOfZone(BYTE zone, const std::vector<Indicator>& pairs)
    {
        auto last = std::find_if(pairs.rbegin(), pairs.rend(), [&](const Indicator& p) { return p.zone == zone; });
        return last == pairs.rend() ? Indicator{} : *last;
    }
    // The short messages before the mode message of the connect sequence.
    std::vector<DWORD> BeforeModeMessage()
    {
        const std::vector<DWORD> sent = host.ShortMsgs();
        auto mode = std::find(sent.begin(), sent.end(), Word(0x91, 0x00, 0x64));
        return std::vector<DWORD>(sent.begin(), mode);
    }
};

}  // namespace

TEST_F(QueryModesTest, DeclarationAndConnectSendTheIndicatorsOff)
{
    ASSERT_EQ(S_OK, Connect());
    // Transport, meter, locator and container queries, the container query's
    // own indicator when it follows the container, and the choose-insert query.
    ExpectConnectIndicators({{9, 0x00}, {9, 0x00}, {9, 0x00}, {9, 0x00}, {8, 0x07}, {9, 0x00}});
}

TEST_F(QueryModesTest, WithoutTheMeterCapabilityThereIsOneQueryLess)
{
    host.queryCapabilityResult = S_FALSE;
    ASSERT_EQ(S_OK, Connect());
    ExpectConnectIndicators({{9, 0x00}, {9, 0x00}, {9, 0x00}, {8, 0x07}, {9, 0x00}});
    Open(kMeter);
    EXPECT_EQ(kNoQuery, StateValue(19));
}

TEST_F(QueryModesTest, IndicatorsFollowTheQueryShown)
{
    ConnectQuietly();
    struct Case {
        const char* name;
        int query;
        // Zone 9 and zone 8 pairs, in any order among the objects that follow
        // the active query. Zone 8 also carries the choice-LED updater's
        // LEDs: on opening, the zone shift lit while held (40) and dark once
        // released (00), and between them the effects indicator for the
        // query shown (45 for the insert query, else 05: sent again, as its
        // message last carried the zone shift's value); on closing, the
        // effects indicator dark (05).
        std::vector<BYTE> openedZone9, openedZone8, closedZone9, closedZone8;
        // One query's own sequence: its indicator on, then zone 9 shown.
        std::vector<BYTE> ownOrder;
    };
    const Case cases[] = {
        {"transport", kTransport, {0x06, 0x47, 0x50}, {0x00, 0x05, 0x40}, {0x00, 0x00, 0x07}, {0x05}, {0x47, 0x50}},
        {"locator", kLocator, {0x07, 0x46, 0x50}, {0x00, 0x05, 0x40}, {0x00, 0x00, 0x06}, {0x05}, {0x46, 0x50}},
        {"choose insert", kChooseInsert, {0x06, 0x07, 0x50}, {0x00, 0x40, 0x45}, {0x00, 0x00, 0x00}, {0x05}, {}},
        {"container", kContainer, {0x06, 0x07, 0x50}, {0x00, 0x05, 0x40, 0x47}, {0x00, 0x00, 0x00}, {0x05, 0x07}, {}},
        {"meter", kMeter, {0x06, 0x07, 0x50}, {0x00, 0x05, 0x40}, {0x00, 0x00, 0x00}, {0x05}, {}},
    };
    auto values = [&](BYTE zone, bool sorted) {
        std::vector<BYTE> v;
        for (const Indicator& pair : IndicatorsOfZone(zone))
            v.push_back(pair.port);
        if (sorted)
            std::sort(v.begin(), v.end());
        return v;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearCalls();
        Open(c.query);
        ASSERT_EQ(c.query, StateValue(19));
        EXPECT_EQ(c.openedZone9, values(9, true));
        EXPECT_EQ(c.openedZone8, values(8, true));
        const std::vector<BYTE> zone8 = values(8, false);
        ASSERT_FALSE(zone8.empty());
        EXPECT_EQ(0x40, zone8.front()) << "the zone shift is held first";
        EXPECT_EQ(0x00, zone8.back()) << "and released last";
        if (!c.ownOrder.empty()) {
            std::vector<BYTE> own;
            for (BYTE v : values(9, false))
                if (std::count(c.ownOrder.begin(), c.ownOrder.end(), v))
                    own.push_back(v);
            EXPECT_EQ(c.ownOrder, own);
        }
        host.ClearCalls();
        Exit();
        ASSERT_EQ(kNoQuery, StateValue(19));
        EXPECT_EQ(c.closedZone9, values(9, true));
        EXPECT_EQ(c.closedZone8, values(8, true));
        EXPECT_EQ(0x00, values(9, false).back()) << "no query shown";
    }
}

TEST_F(QueryModesTest, TwelveChoicesPageOneItemAtATime)
{
    SetNumberedInserts(0, 12);
    ConnectQuietly();
    struct Step {
        const char* name;
        int press;  // the position pressed first; -1 opens the query
        std::string line;
        std::vector<BYTE> leds;
    };
    const std::vector<BYTE> pagedBoth = {kAvailable, kAvailable, kAvailable, kAvailable,
                                         kAvailable, kAvailable, kAvailable, kAvailable};
    const Step steps[] = {
        {"opened: items 0 to 6 and a next page",
         -1,
         "Fx 1 Fx 2 Fx 3 Fx 4 Fx 5 Fx 6 Fx 7    >>",
         {kCurrent, kAvailable, kAvailable, kAvailable, kAvailable, kAvailable, kAvailable, kAvailable}},
        {"forward by one item", 7, "<<   Fx 3 Fx 4 Fx 5 Fx 6 Fx 7 Fx 8    >>", pagedBoth},
        {"forward", 7, "<<   Fx 4 Fx 5 Fx 6 Fx 7 Fx 8 Fx 9    >>", pagedBoth},
        {"forward", 7, "<<   Fx 5 Fx 6 Fx 7 Fx 8 Fx 9 Fx10    >>", pagedBoth},
        {"forward to the last item: no next page", 7, "<<   Fx 6 Fx 7 Fx 8 Fx 9 Fx10 Fx11 Fx12 ", pagedBoth},
        {"back by one item", 0, "<<   Fx 5 Fx 6 Fx 7 Fx 8 Fx 9 Fx10    >>", pagedBoth},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        host.ClearCalls();
        if (step.press < 0)
            Open(kChooseInsert);
        else
            PressPosition(step.press);
        EXPECT_EQ(kChooseInsert, StateValue(19)) << "paging leaves the query shown";
        EXPECT_EQ(std::vector<std::string>{step.line}, Lines());
        EXPECT_EQ(step.press < 0 ? OpeningLeds(step.leds) : PositionLeds(step.leds), PositionLedsSent());
    }
    // Position 6 of that window is item 9.
    PressPosition(6);
    EXPECT_EQ(9, StateValue(9));
    EXPECT_EQ(kNoQuery, StateValue(19));
}

TEST_F(QueryModesTest, PagingNeedsMoreThanEightChoices)
{
    ConnectQuietly();
    struct Case {
        const char* name;
        int count;
        std::string afterPressingPosition7;  // the last line drawn
        int chosen;                          // the insert chosen by that press, -1 for none
    };
    const Case cases[] = {
        {"eight: position 7 is item 7", 8, "Fx 1 Fx 2 Fx 3 Fx 4 Fx 5 Fx 6 Fx 7 Fx 8 ", 7},
        {"nine: the window moves once", 9, "<<   Fx 3 Fx 4 Fx 5 Fx 6 Fx 7 Fx 8 Fx 9 ", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetNumberedInserts(0, c.count);
        Open(kChooseInsert);
        PressPosition(7);
        EXPECT_EQ(c.afterPressingPosition7, LastLine());
        if (c.chosen >= 0) {
            EXPECT_EQ(c.chosen, StateValue(9));
            continue;
        }
        // The last item is at position 7 now: the next press chooses it.
        PressPosition(7);
        EXPECT_EQ(c.count - 1, StateValue(9));
        EXPECT_EQ(kNoQuery, StateValue(19));
    }
}

TEST_F(QueryModesTest, OnlyAPressOfAnAvailableChoiceCounts)
{
    SetInserts(0, {"drum kit", "Vocals 2", "EQ"});
    ConnectQuietly();
    OpenQuietly(kChooseInsert);
    struct Case {
        const char* name;
        BYTE zone, port;
    };
    const Case ignored[] = {
        {"a press of an unavailable choice", 5, 0x41},
        {"a release", 1, 0x01},
        {"another port value", 1, 0x51},
        {"the switch's other port value", 1, 0x40},
        {"a zone beyond the positions", 12, 0x41},
        {"the query zone", 9, 0x41},
    };
    for (const Case& c : ignored) {
        SCOPED_TRACE(c.name);
        Zone(c.zone, c.port);
        EXPECT_EQ(kChooseInsert, StateValue(19)) << "the query stays shown";
        EXPECT_EQ(0, StateValue(9));
        EXPECT_TRUE(Lines().empty()) << "nothing is redrawn";
        EXPECT_TRUE(PositionLedsSent().empty());
    }
    PressPosition(1);
    EXPECT_EQ(1, StateValue(9));
    EXPECT_EQ(kNoQuery, StateValue(19));
    EXPECT_TRUE(Lines().empty()) << "the line is not cleared when the query closes";
}

TEST_F(QueryModesTest, PressesReachOnlyTheQueryShown)
{
    SetInserts(0, {"drum kit", "Vocals 2", "EQ"});
    ConnectQuietly();
    PressPosition(1);
    EXPECT_TRUE(host.CallsNamed("SetTransportFlag").empty()) << "no query shown";
    EXPECT_EQ(0, StateValue(9));

    // Position 1 is the transport query's "Writ " and the insert query's
    // second insert: only the query shown acts.
    OpenQuietly(kTransport);
    PressPosition(1);
    const std::vector<fakehost::Call> set = host.CallsNamed("SetTransportFlag");
    ASSERT_EQ(1u, set.size());
    EXPECT_EQ((std::vector<uint64_t>{4, TRUE}), set[0].args);
    EXPECT_EQ(0, StateValue(9)) << "the insert query is not shown";
    EXPECT_EQ(kNoQuery, StateValue(19));
}

TEST_F(QueryModesTest, ExitKeyClosesEveryQuery)
{
    ConnectQuietly();
    for (int query = kTransport; query <= kMeter; ++query) {
        SCOPED_TRACE(query);
        OpenQuietly(query);
        Zone(kQueryZone, 0x41);
        EXPECT_EQ(query, StateValue(19)) << "only its switch 0 is the exit key";
        Exit();
        EXPECT_EQ(kNoQuery, StateValue(19));
        EXPECT_TRUE(host.CallsNamed("SetTransportFlag").empty()) << "the exit chooses nothing";

        // With the zone shift held, the key is the active-query state's own.
        Open(query);
        HoldZoneShift();
        Zone(kQueryZone, 0x40);
        EXPECT_EQ(kNoQuery, StateValue(19));
        ReleaseZoneShift();
    }
}

TEST_F(QueryModesTest, EveryRedrawSendsTheWholeLineAgain)
{
    SetInserts(0, {"drum kit", "Vocals 2", "EQ"});
    ConnectQuietly();
    OpenQuietly(kChooseInsert);
    // A change of the selected bus while tracks are shown redraws the same.
    State(5)->SetValue(1);
    State(5)->SetValue(2);
    const std::string line = "DrmK Vcl2 EQ   " + std::string(25, ' ');
    EXPECT_EQ((std::vector<std::string>{line, line}), Lines());
    const std::vector<DWORD> leds = PositionLeds(
        {kCurrent, kAvailable, kAvailable, kUnavailable, kUnavailable, kUnavailable, kUnavailable, kUnavailable});
    std::vector<DWORD> twice = leds;
    twice.insert(twice.end(), leds.begin(), leds.end());
    EXPECT_EQ(twice, PositionLedsSent());
}

TEST_F(QueryModesTest, WhileAQueryIsShownOnlyItDrawsThePositions)
{
    // The container picker lights the same positions on the same bytes.
    ConnectQuietly();
    OpenQuietly(kContainer);
    HoldZoneShift();
    ReleaseZoneShift();
    State(2)->SetValue(1);
    State(3)->SetValue(5);
    EXPECT_TRUE(PositionLedsSent().empty()) << "what the picker follows changed: it sends nothing";

    State(1)->SetValue(0);
    EXPECT_EQ(PositionLeds({kCurrent, kAvailable, kAvailable, kUnavailable, kUnavailable, kUnavailable, kUnavailable,
                            kUnavailable}),
              PositionLedsSent())
        << "the query's redraw alone";

    host.ClearCalls();
    Exit();
    EXPECT_EQ(PickerLeds(4), PositionLedsSent()) << "closed: the picker's positions again, track 5 from track 1";
}

TEST_F(QueryModesTest, TheWindowStartsAgainWhenTheChoicesNoLongerNeedPaging)
{
    SetNumberedInserts(0, 12);
    ConnectQuietly();
    Open(kChooseInsert);
    for (int i = 0; i < 4; ++i)
        PressPosition(7);
    Exit();

    // The window is kept while the query is closed.
    host.ClearCalls();
    Open(kChooseInsert);
    EXPECT_EQ("<<   Fx 6 Fx 7 Fx 8 Fx 9 Fx10 Fx11 Fx12 ", LastLine());
    Exit();

    // With five inserts left no page back would be offered: the window goes
    // back to the first item, and every insert can be chosen.
    SetNumberedInserts(0, 5);
    host.ClearCalls();
    Open(kChooseInsert);
    EXPECT_EQ("Fx 1 Fx 2 Fx 3 Fx 4 Fx 5 " + std::string(15, ' '), LastLine());
    PressPosition(4);
    EXPECT_EQ(4, StateValue(9));
}

TEST_F(QueryModesTest, TransportWaitsWhileAQueryOtherThanTheMeterIsShown)
{
    ConnectQuietly();
    // Queries opened one from another, so that each pair of queries hears of
    // the change in both orders.
    struct Step {
        int query;
        bool playWorks;
    };
    const Step steps[] = {
        {kTransport, false},    {kLocator, false}, {kTransport, false},    {kMeter, true},
        {kContainer, false},    {kMeter, true},    {kChooseInsert, false}, {kContainer, false},
        {kChooseInsert, false}, {kLocator, false}, {kNoQuery, true},
    };
    EXPECT_TRUE(PlayStarts());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.query);
        if (step.query == kNoQuery)
            Exit();
        else
            Open(step.query);
        ASSERT_EQ(step.query, StateValue(19));
        EXPECT_EQ(step.playWorks, PlayStarts());
    }
}

TEST_F(QueryModesTest, DisconnectClosesTheQueryAndFreesTheTransport)
{
    ConnectQuietly();
    OpenQuietly(kTransport);
    ASSERT_EQ(S_OK, surface->Disconnect());
    EXPECT_EQ(kNoQuery, StateValue(19));
    EXPECT_EQ((Indicator{9, 0x00}), IndicatorsOfZone(9).back());
    host.ClearCalls();
    ASSERT_EQ(S_OK, Connect());
    EXPECT_TRUE(PlayStarts());
}

TEST_F(QueryModesTest, AQueryShownWhenTheSurfaceGoesLeavesNothingBehind)
{
    ConnectQuietly();
    Open(kContainer);
    // Destroyed without a disconnect: the queries go before the states they
    // follow and the messages they listen to.
    surface->Release();
    surface = nullptr;
    EXPECT_EQ(0, host.TotalOutstandingRefs());
}
