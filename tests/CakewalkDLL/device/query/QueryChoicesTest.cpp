// The choices of the five queries, through the real device surface: what
// each line and its LEDs show, and what each choice asks of the host or of
// the device's states, and what the encoder drives once the meter query has
// chosen.
#include <cstring>
#include <string>
#include <vector>

#include "QueryTestSupport.h"

using namespace querytest;

namespace {

// A line is 40 characters, eight cells of five. Three choices fill 15 of them, so these 25 blanks
// are the five empty cells after them; shorter lists add the rest themselves.
const std::string kBlanks(25, ' ');

// A host time value: its format, four unused bytes, then eight bytes by format.
std::vector<BYTE> TimeBytes(DWORD format, double value)
{
    // Zeroed first, so that the unused bytes 4 to 7 are the same on both sides when a whole value
    // is compared.
    std::vector<BYTE> bytes(16, 0);
    std::memcpy(bytes.data(), &format, sizeof(format));
    std::memcpy(bytes.data() + 8, &value, sizeof(value));
    return bytes;
}

// Connects the surface before each test and adds the host's clock position and a readable record
// of the transport calls to the common query fixture.
class QueryChoicesTest : public QueryTest {
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        ConnectQuietly();
    }

    // The host's current time, in its floating-point format.
    void SetNow(double value)
    {
        // Time mark 0 is the current time, the one the choices read. The copy overwrites in place
        // and does not grow the mark, which must already hold 16 bytes.
        const std::vector<BYTE> bytes = TimeBytes(1, value);
        std::copy(bytes.begin(), bytes.end(), host.timeMarks[0].begin());
    }

    // The transport and time-mark calls made, by name and first argument.
    std::vector<std::string> TransportCalls()
    {
        // The calls keep their order, so a punch in must read as "GetTimeMark 0" and then
        // "SetTimeMark 3". Calls of other names are passed over, and the time values are left out:
        // a test that cares about them compares the bytes itself.
        std::vector<std::string> calls;
        for (const fakehost::Call& call : host.Calls()) {
            if (call.name == "SetTransportFlag")
                calls.push_back("flag " + std::to_string(call.args[0]) + "=" + std::to_string(call.args[1]));
            else if (call.name == "SetTimeMark" || call.name == "GetTimeMark")
                calls.push_back(call.name + " " + std::to_string(call.args[0]));
        }
        return calls;
    }
};

}  // namespace

TEST_F(QueryChoicesTest, TransportQueryLabelsFollowTheLoopFlag)
{
    struct Case {
        const char* name;
        BOOL loop;
        HRESULT readResult;
        std::string line;
    };
    // The last label names what a press would do, not the present state: with loop on it offers
    // "NoLp". In the third case the flag is on but the read fails, so the label must come from the
    // result code and not from the value.
    const Case cases[] = {
        {"loop off", FALSE, S_OK, "Rec  Writ PchI PchO Lp I Lp O      Loop "},
        {"loop on", TRUE, S_OK, "Rec  Writ PchI PchO Lp I Lp O      NoLp "},
        {"loop unreadable: off", TRUE, E_FAIL, "Rec  Writ PchI PchO Lp I Lp O      Loop "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.transportFlags[5] = c.loop;
        host.getTransportFlagResults[5] = c.readResult;
        host.ClearCalls();
        Open(kTransport);
        EXPECT_EQ(std::vector<std::string>{c.line}, Lines());
        // All eight are available, even position 6, whose label is blank.
        EXPECT_EQ(OpeningLeds(std::vector<BYTE>(8, kAvailable)), PositionLedsSent());
        Exit();
    }
}

TEST_F(QueryChoicesTest, TransportChoicesActOnTheHostAndClose)
{
    // The calls expected are those of one press, so the record has to be empty once the query is
    // open.
    struct Case {
        const char* name;
        int position;
        BOOL loop;
        std::vector<std::string> calls;
    };
    // Marks 1 and 2 are the loop's start and end, 3 and 4 the punch points. Each of these four
    // choices reads mark 0 first and writes what it got; the flag choices write without reading a
    // time.
    const Case cases[] = {
        {"Rec", 0, FALSE, {"flag 3=1"}},
        {"Writ", 1, FALSE, {"flag 4=1"}},
        {"PchI: punch in at the current time", 2, FALSE, {"GetTimeMark 0", "SetTimeMark 3"}},
        {"PchO", 3, FALSE, {"GetTimeMark 0", "SetTimeMark 4"}},
        {"Lp I", 4, FALSE, {"GetTimeMark 0", "SetTimeMark 1"}},
        {"Lp O", 5, FALSE, {"GetTimeMark 0", "SetTimeMark 2"}},
        {"the blank choice does nothing but close", 6, FALSE, {}},
        {"Loop turns loop on", 7, FALSE, {"flag 5=1"}},
        {"NoLp turns loop off", 7, TRUE, {"flag 5=0"}},
    };
    SetNow(42.25);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.transportFlags[5] = c.loop;
        OpenQuietly(kTransport);
        PressPosition(c.position);
        EXPECT_EQ(c.calls, TransportCalls());
        EXPECT_EQ(kNoQuery, StateValue(19));
        // For the flag choices and the blank one there are no such calls, and both loops pass
        // without checking anything.
        for (const fakehost::Call& call : host.CallsNamed("GetTimeMark"))
            EXPECT_EQ(1u, call.bytes[0]) << "the time is asked in the floating-point format";
        for (const fakehost::Call& call : host.CallsNamed("SetTimeMark"))
            EXPECT_EQ(TimeBytes(1, 42.25), call.bytes);
    }
}

TEST_F(QueryChoicesTest, LocatorsAreStoredAndRecalledForTheLifeOfTheQuery)
{
    OpenQuietly(kLocator);
    // Redrawn: the same query shown again.
    State(19)->SetValue(kLocator);
    // Positions 0 to 3 store and 4 to 7 recall, so GoL2 is position 4 + 1 = 5. A recall is
    // unavailable until its own locator has been stored.
    EXPECT_EQ("StL1 StL2 StL3 StL4 GoL1 GoL2 GoL3 GoL4 ", LastLine());
    EXPECT_EQ(PositionLeds({kAvailable, kAvailable, kAvailable, kAvailable, kUnavailable, kUnavailable, kUnavailable,
                            kUnavailable}),
              PositionLedsSent());

    host.ClearCalls();
    PressPosition(5);
    EXPECT_TRUE(TransportCalls().empty()) << "GoL2 before StL2 is not a choice";
    EXPECT_EQ(kLocator, StateValue(19));

    SetNow(7.5);
    PressPosition(1);  // StL2
    // Storing only reads the host's time. No mark is written, so the locator is kept on the
    // device's side.
    EXPECT_EQ(std::vector<std::string>{"GetTimeMark 0"}, TransportCalls());
    EXPECT_EQ(kNoQuery, StateValue(19));

    // The host's time moves away from 7.5, so a recall that gives 7.5 can only have taken it from
    // the store. The second visit shows that recalling does not use the locator up.
    SetNow(100.0);
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        host.ClearCalls();
        Open(kLocator);
        EXPECT_EQ(OpeningLeds({kAvailable, kAvailable, kAvailable, kAvailable, kUnavailable, kAvailable}),
                  PositionLedsSent());
        host.ClearCalls();
        PressPosition(5);  // GoL2
        const std::vector<fakehost::Call> set = host.CallsNamed("SetTimeMark");
        ASSERT_EQ(1u, set.size());
        EXPECT_EQ(0u, set[0].args[0]) << "the current time moves";
        EXPECT_EQ(TimeBytes(1, 7.5), set[0].bytes);
        EXPECT_EQ(kNoQuery, StateValue(19));
    }
}

TEST_F(QueryChoicesTest, ContainerQueryMarksTheContainerInForce)
{
    struct Case {
        const char* name;
        int container;
        std::string line;
        std::vector<BYTE> leds;
    };
    // The star takes the place of the label's leading blank, so the cells stay five wide and the
    // labels do not shift.
    const Case cases[] = {
        {"tracks", 0, "*Tks  Bus  Mns " + kBlanks, {kCurrent, kAvailable, kAvailable}},
        {"buses", 1, " Tks *Bus  Mns " + kBlanks, {kAvailable, kCurrent, kAvailable}},
        {"mains", 2, " Tks  Bus *Mns " + kBlanks, {kAvailable, kAvailable, kCurrent}},
    };
    OpenQuietly(kContainer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearCalls();
        // The query follows the container while shown.
        State(1)->SetValue(c.container);
        ExpectLastDraw(c.line, c.leds);
    }
}

TEST_F(QueryChoicesTest, ChoosingAContainerClosesTheQueryInTheSameFlush)
{
    OpenQuietly(kContainer);
    PressPosition(1);  // " Bus "
    EXPECT_EQ(1, StateValue(1));
    EXPECT_EQ(kNoQuery, StateValue(19));
    EXPECT_TRUE(PlayStarts()) << "the transport's actions are on again";

    // The container already in force is a choice too.
    OpenQuietly(kContainer);
    // The container is 1 before and after this press, so closing must not depend on its value
    // changing.
    PressPosition(1);
    EXPECT_EQ(1, StateValue(1));
    EXPECT_EQ(kNoQuery, StateValue(19));
}

TEST_F(QueryChoicesTest, MeterQueryChoosesMeterOrParameter)
{
    struct Case {
        const char* name;
        int meterMode;
        std::vector<BYTE> leds;
        int press;
        int chosen;
    };
    // Position 0 sets mode 1 and position 1 sets mode 0, so the LED in force is at the position
    // opposite to the mode's number: mode 0 lights position 1 as current.
    const Case cases[] = {
        {"parameter in force: choose the meter", 0, {kAvailable, kCurrent}, 0, 1},
        {"meter in force: choose the parameter", 1, {kCurrent, kAvailable}, 1, 0},
        {"meter in force: choose it again", 1, {kCurrent, kAvailable}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State(22)->SetValue(c.meterMode);
        host.ClearCalls();
        Open(kMeter);
        // The text is the same in both modes; only the LEDs tell which one is in force.
        EXPECT_EQ(std::vector<std::string>{"Metr Pram " + std::string(30, ' ')}, Lines());
        EXPECT_EQ(OpeningLeds(c.leds), PositionLedsSent()) << "one draw";
        PressPosition(c.press);
        EXPECT_EQ(c.chosen, StateValue(22));
        EXPECT_EQ(kNoQuery, StateValue(19));
    }
}

TEST_F(QueryChoicesTest, TheEncoderDrivesWhatTheMeterQueryChoseFromTheNextDetent)
{
    // The meter's parameter number is the id the host gave this surface. It is read from the host,
    // so the case holds whatever id is assigned.
    const DWORD kSurfaceId = host.surfaceIdToAssign;
    struct Case {
        const char* name;
        int meterModeBefore;
        int press;
        DWORD paramId, paramNumber;
    };
    const Case cases[] = {
        {"\"Metr \": the meter", 0, 0, 24, kSurfaceId},
        {"\"Pram \": pan again", 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State(22)->SetValue(c.meterModeBefore);
        State(1)->SetValue(0);  // the tracks again: the encoder follows the mode before
        Open(kMeter);
        PressPosition(c.press);
        // Each case presses the choice that is not in force, so the mode must flip: 0 becomes 1
        // and 1 becomes 0. Otherwise the detent below would prove nothing.
        ASSERT_EQ(1 - c.meterModeBefore, StateValue(22));
        clock.Advance(1000);
        host.ClearCalls();
        In(Word(0xE0, 0x00, 0x00));  // one detent up
        // The encoder's writes carry the trigger of a control without touch.
        std::vector<fakehost::Call> writes;
        for (const fakehost::Call& call : host.CallsNamed("SetParamValue"))
            if (call.args[4] == 2)
                writes.push_back(call);
        // Exactly one write, checked with an assertion because the first one is read next.
        ASSERT_EQ(1u, writes.size());
        // The first two arguments are the strip's kind and index: 0, 0 is track 0. The parameter
        // and its number follow.
        EXPECT_EQ((std::vector<uint64_t>{0, 0, c.paramId, c.paramNumber}),
                  std::vector<uint64_t>(writes[0].args.begin(), writes[0].args.begin() + 4));
    }
}

TEST_F(QueryChoicesTest, InsertQueryShowsTheSelectedStripsInserts)
{
    SetInserts(0, {"drum kit", "Vocals 2", "EQ"});
    SetInserts(1, {"Pitch"});
    // Bus 2 is set up by hand: kind 4, strip 2. Parameter 27 holds the number of inserts, here
    // two, and parameter 26 the name of each by its index.
    host.paramValues[{4, 2, 27, 0}] = 2.0f;
    host.paramNames[{4, 2, 26, 0}] = "lead vocal";
    host.paramNames[{4, 2, 26, 1}] = "Audio 12 reverb";
    struct Case {
        const char* name;
        int container;
        DWORD selectionState;
        int selected;
        std::string line;
        std::vector<BYTE> leds;
    };
    // State 3 is the selected track and state 5 the selected bus. Names are shortened to four
    // characters, with digits kept: "drum kit" gives "DrmK" and "Audio 12 reverb" gives "A12R".
    const Case cases[] = {
        {"track 0: three names of four characters",
         0,
         3,
         0,
         "DrmK Vcl2 EQ   " + kBlanks,
         {kCurrent, kAvailable, kAvailable}},
        {"the selected track moves", 0, 3, 1, "Ptch " + kBlanks + "          ", {kCurrent}},
        {"bus 2 in the bus container", 1, 5, 2, "LdVc A12R " + kBlanks + "     ", {kCurrent, kAvailable}},
    };
    OpenQuietly(kChooseInsert);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearCalls();
        // The query follows the container and the selected strips while shown.
        State(1)->SetValue(c.container);
        // Set after the container, so the draw that counts is the one made once both states are in
        // place.
        State(c.selectionState)->SetValue(c.selected);
        ExpectLastDraw(c.line, c.leds);
    }
}

TEST_F(QueryChoicesTest, InsertNamesTheHostGivesBadly)
{
    SetInserts(0, {"drum kit", "Vocals 2", "EQ"});
    struct Case {
        const char* name;
        fakehost::FakeHost::TextForm form;
        bool secondNamed;
        std::string line;
    };
    // Only "EQ" shows the host's fill, as "EQ##", because it leaves two of its four characters
    // free; the longer names already use all four.
    const Case cases[] = {
        {"a name the host does not give is blank", fakehost::FakeHost::TextForm::Terminated, false,
         "DrmK      EQ   " + kBlanks},
        // Read as far as the buffer goes: the host's fill is part of the name.
        {"names that fill the host's buffer", fakehost::FakeHost::TextForm::FillsBuffer, true,
         "DrmK Vcl2 EQ## " + kBlanks},
        {"names without an end", fakehost::FakeHost::TextForm::Unterminated, true, "DrmK Vcl2 EQ   " + kBlanks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.textForm = c.form;
        // The first case takes the second name away while the count stays at three, so the cell
        // goes blank but "EQ" keeps its place. The later cases must put the name back.
        if (c.secondNamed)
            host.paramNames[{0, 0, 26, 1}] = "Vocals 2";
        else
            host.paramNames.erase({0, 0, 26, 1});
        host.ClearCalls();
        Open(kChooseInsert);
        EXPECT_EQ(c.line, LastLine());
        EXPECT_EQ(OpeningLeds({kCurrent, kAvailable, kAvailable}), PositionLedsSent()) << "a choice whatever its name";
        Exit();
    }
}

TEST_F(QueryChoicesTest, InsertNamesGoOutSevenBit)
{
    // Windows-1252 names with bytes that would end the line's SysEx (F7) or
    // reach the surface as real-time messages (F8, FC, FF).
    SetInserts(0, {"\xC9"
                   "cho",
                   "R\xE9verb\xF7", "\xFF\xFC\xF8"});
    host.ClearCalls();
    Open(kChooseInsert);
    // Accented letters go out as their plain ones: C9 as "E", and FF, FC, F8 as "yuo". "Echo" fits
    // and keeps its vowels; the second name loses its vowels and the F7 sign.
    EXPECT_EQ("Echo Rvrb yuo  " + kBlanks, LastLine());
    for (const std::vector<BYTE>& message : host.LongMsgs()) {
        ASSERT_GE(message.size(), 2u);
        // The first and last bytes are left out, being the F0 and F7 that frame the message and
        // rightly have the high bit set.
        for (size_t i = 1; i + 1 < message.size(); ++i)
            EXPECT_LT(message[i], 0x80) << "byte " << i << " between F0 and F7";
    }
}

TEST_F(QueryChoicesTest, InsertQueryWithoutInsertsOffersNothing)
{
    OpenQuietly(kChooseInsert);
    State(19)->SetValue(kChooseInsert);
    EXPECT_EQ(std::string(40, ' '), LastLine());
    // The LEDs are still sent, all as unavailable, so that positions lit earlier do not stay lit.
    EXPECT_EQ(PositionLeds(std::vector<BYTE>(8, kUnavailable)), PositionLedsSent());
    PressPosition(0);
    EXPECT_EQ(kChooseInsert, StateValue(19)) << "nothing to choose: the query stays";
}

TEST_F(QueryChoicesTest, ChoosingAnInsertSelectsIt)
{
    // Ten inserts are more than eight positions, so position 7 offers the next page instead of an
    // insert.
    SetNumberedInserts(0, 10);
    Open(kChooseInsert);
    PressPosition(7);  // the window moves to items 1 to 8
    PressPosition(3);
    // The window starts at item 1, so position 3 is item 1 + 3 = 4, counted from zero: the insert
    // shown as "Fx 5".
    EXPECT_EQ(4, StateValue(9));
    EXPECT_EQ(kNoQuery, StateValue(19));

    host.ClearCalls();
    Open(kChooseInsert);
    // The window was kept while the query was closed. The page signs cover items 1 and 8, so "Fx
    // 2" and "Fx 9" are not seen, and item 4 is again at position 3, where the current LED is
    // expected.
    EXPECT_EQ("<<   Fx 3 Fx 4 Fx 5 Fx 6 Fx 7 Fx 8    >>", LastLine());
    EXPECT_EQ(
        OpeningLeds({kAvailable, kAvailable, kAvailable, kCurrent, kAvailable, kAvailable, kAvailable, kAvailable}),
        PositionLedsSent())
        << "the insert chosen is the current one";
}
