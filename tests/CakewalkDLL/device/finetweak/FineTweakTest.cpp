// The fine-tweak display through the real device surface, on the manual
// clock: a parameter changed through the surface brings it up once the 20 ms
// throttle has run out and the next flush applies state 21; its four fields
// of ten characters (strip name, insert name or blanks, parameter name, value
// text) go out when the host answers its refresh request, on every second
// answer; it goes away 2000 ms after the last change, and the strip's name
// comes back. The fine-tweak button (zone 8 value 43 with the zone shift
// held) holds it up, and its release (zone 8 value 03) takes it down.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "surface/DeviceSurfaceFixture.h"

using namespace devicetest;

namespace {

using Bytes = std::vector<BYTE>;

// Zone 8's values: the zone shift held and released, the fine-tweak button
// pressed (with the zone shift) and released, the encoder mode toggled.
enum : BYTE { kZone8 = 8, kShiftHeld = 0x40, kShiftReleased = 0x00, kButtonPressed = 0x43, kButtonReleased = 0x03 };
enum : BYTE { kEncoderModeToggle = 0x45 };

enum : DWORD { kSelectedInsertState = 9, kFirstInsertParamState = 10, kFineTweakState = 21 };

// Ticks of the 10 ms timer.
const int kThrottleTicks = 2;   // 20 ms
const int kShowForTicks = 200;  // 2000 ms

const Bytes kTextHeader = {0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x10};

// A text on the display line: header, text command, position, the
// characters, F7.
template <size_t N>
Bytes Text(BYTE position, const char (&text)[N])
{
    Bytes bytes = kTextHeader;
    bytes.push_back(position);
    bytes.insert(bytes.end(), text, text + N - 1);
    bytes.push_back(0xF7);
    return bytes;
}

// A fine-tweak field: positions 0, 10, 20 or 30, ten characters.
Bytes Field(BYTE position, const char (&text)[11]) { return Text(position, text); }
// The strip's name field: position 0, five characters.
Bytes StripName(const char (&text)[6]) { return Text(0x00, text); }

const char kBlanks[] = "          ";

class FineTweakTest : public DeviceSurfaceTest {
protected:
    void SetUp() override
    {
        DeviceSurfaceTest::SetUp();
        host.stripNames[{0, 0}] = "Lead Vocals";
        host.paramNames[{0, 0, 0, 0}] = "Volume";
        host.paramTexts[{0, 0, 0, 0}] = "-3.5 dB";
        ConnectQuietly();
        AnswerRequests();  // what the bindings made at connect asked for
        host.ClearCalls();
    }

    // The host answers each refresh request with a refresh that carries its
    // cookie, for as long as the answers bring new requests.
    void AnswerRequests()
    {
        const int kRounds = 10;
        for (int round = 0; round < kRounds; ++round) {
            const std::vector<DWORD> cookies = host.TakeRefreshRequests();
            if (cookies.empty())
                return;
            for (DWORD cookie : cookies)
                EXPECT_EQ(S_OK, surface->RefreshSurface(kMixerRefresh, cookie));
        }
        ADD_FAILURE() << "the refresh requests do not end";
    }

    // The fader moved: B0 00 msb, B0 20 00.
    void MoveFader(BYTE msb)
    {
        In(Word(0xB0, 0x00, msb));
        In(Word(0xB0, 0x20, 0x00));
    }
    // The throttle runs out, the next refresh applies what it asked for, and
    // the host answers the requests.
    void CarryThrough()
    {
        clock.RunTicks(kThrottleTicks);
        Refresh();
        AnswerRequests();
    }
    // The fader moved a little further each time, carried through.
    void ChangeFader()
    {
        MoveFader(m_faderPosition += 4);
        CarryThrough();
    }
    // Runs ticks, then a refresh applies what they brought.
    void RunTicksAndRefresh(int ticks)
    {
        clock.RunTicks(ticks);
        Refresh();
    }

    void PressButton()
    {
        Zone(kZone8, kShiftHeld);
        Zone(kZone8, kButtonPressed);
    }
    void ReleaseButton()
    {
        Zone(kZone8, kButtonReleased);
        Zone(kZone8, kShiftReleased);
    }

    // The display texts sent, by their number of characters.
    std::vector<Bytes> TextsOfWidth(size_t width)
    {
        std::vector<Bytes> texts;
        for (const Bytes& message : host.LongMsgs())
            if (message.size() == kTextHeader.size() + 1 + width + 1
                && std::equal(kTextHeader.begin(), kTextHeader.end(), message.begin()))
                texts.push_back(message);
        return texts;
    }
    std::vector<Bytes> Fields() { return TextsOfWidth(10); }
    std::vector<Bytes> StripNames() { return TextsOfWidth(5); }

    // The fields of a volume change on the track "Lead Vocals".
    static std::vector<Bytes> VolumeFields(const char (&value)[11])
    {
        return {Field(0x00, "LeadVocls "), Field(0x0A, kBlanks), Field(0x14, "Volume    "), Field(0x1E, value)};
    }

    // A volume change to a value the host shows as hostText, and the fields
    // that go out for it.
    struct VolumeChange {
        const char* hostText;
        std::vector<Bytes> fields;
    };
    // Changes one after the other while the display is up: every second
    // answer draws, and only the value text is new.
    static std::vector<VolumeChange> SuccessiveChanges()
    {
        return {
            {"-3.5 dB", VolumeFields("-3.5 dB   ")},
            {"-2.0 dB", {}},
            {"-1.0 dB", {Field(0x1E, "-1.0 dB   ")}},
            {"+0.5 dB", {}},
        };
    }
    void ChangeVolume(const VolumeChange& change)
    {
        host.paramTexts[{0, 0, 0, 0}] = change.hostText;
        host.ClearCalls();
        ChangeFader();
        EXPECT_EQ(change.fields, Fields());
    }

    // Track 0 has two inserts; insert 1 has twelve parameters. The encoder
    // turns parameter 2 of insert 1: number 2 x 65536 + 1.
    static constexpr DWORD kInsertParamNumber = 0x00020001;
    // The encoder in insert mode on insert 1 from its parameter 2 on, as the
    // insert query chooses; what that sent and called forgotten.
    void TurnInsertParameters()
    {
        host.paramValues[{0, 0, 27, 0}] = 2.0f;
        host.paramValues[{0, 0, 28, 1}] = 12.0f;
        host.paramValues[{0, 0, 29, kInsertParamNumber}] = 0.5f;
        ASSERT_EQ(S_OK, State(kSelectedInsertState)->SetValue(1));
        ASSERT_EQ(S_OK, State(kFirstInsertParamState)->SetValue(2));
        ASSERT_EQ(2, StateValue(kFirstInsertParamState));
        Zone(kZone8, kEncoderModeToggle);
        Refresh();
        AnswerRequests();
        host.ClearCalls();
    }

    static constexpr DWORD kMixerRefresh = 1;

private:
    BYTE m_faderPosition = 0x20;
};

}  // namespace

TEST_F(FineTweakTest, FirstChangeShowsTheFourFieldsUntil2000MsAfterIt)
{
    MoveFader(0x40);
    RunTicksAndRefresh(kThrottleTicks - 1);
    EXPECT_EQ(0, StateValue(kFineTweakState)) << "the throttle has not run out";
    clock.RunTicks(1);
    EXPECT_EQ(0, StateValue(kFineTweakState)) << "the change waits for the next flush";
    Refresh();
    EXPECT_EQ(1, StateValue(kFineTweakState));
    EXPECT_TRUE(Fields().empty()) << "an ordinary refresh draws nothing";

    AnswerRequests();
    EXPECT_EQ(VolumeFields("-3.5 dB   "), Fields());
    const std::vector<fakehost::Call> texts = host.CallsNamed("GetParamText");
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ((std::vector<uint64_t>{0, 0, 0, 0}), texts[0].args);
    EXPECT_EQ((host.paramValues[{0, 0, 0, 0}]), texts[0].value) << "the text of the value the host holds";
    EXPECT_TRUE(StripNames().empty()) << "the strip leaves the line to the display";

    // 2000 ms after the throttle told the display of the change.
    host.ClearCalls();
    RunTicksAndRefresh(kShowForTicks - 1);
    AnswerRequests();
    EXPECT_EQ(1, StateValue(kFineTweakState));
    EXPECT_TRUE(StripNames().empty());
    RunTicksAndRefresh(1);
    EXPECT_EQ(0, StateValue(kFineTweakState));
    EXPECT_EQ(std::vector<Bytes>{StripName("LdVc ")}, StripNames());
    EXPECT_TRUE(Fields().empty()) << "going away clears nothing";
}

TEST_F(FineTweakTest, ChangesEvery500MsKeepItUpAndEverySecondAnswerDraws)
{
    const int kTicksBetween = 50;
    for (const VolumeChange& change : SuccessiveChanges()) {
        SCOPED_TRACE(change.hostText);
        ChangeVolume(change);
        EXPECT_EQ(1, StateValue(kFineTweakState));
        RunTicksAndRefresh(kTicksBetween - kThrottleTicks);
        EXPECT_EQ(1, StateValue(kFineTweakState));
    }
    // 2000 ms after the last change, which is 3500 ms after the first.
    RunTicksAndRefresh(kShowForTicks - (kTicksBetween - kThrottleTicks) - 1);
    EXPECT_EQ(1, StateValue(kFineTweakState));
    RunTicksAndRefresh(1);
    EXPECT_EQ(0, StateValue(kFineTweakState));
}

TEST_F(FineTweakTest, ComingUpAgainDrawsAtTheFirstAnswer)
{
    // One draw: the count of answers stands at one when the display goes.
    ChangeFader();
    ASSERT_EQ(VolumeFields("-3.5 dB   "), Fields());
    RunTicksAndRefresh(kShowForTicks);
    ASSERT_EQ(0, StateValue(kFineTweakState));

    host.ClearCalls();
    ChangeFader();
    EXPECT_EQ(1, StateValue(kFineTweakState));
    EXPECT_EQ(VolumeFields("-3.5 dB   "), Fields()) << "all four again, though unchanged";
}

TEST_F(FineTweakTest, FieldsFitTheirTenCharacters)
{
    struct Case {
        const char* name;
        const char* stripName;  // null: the host has none
        const char* paramName;
        const char* valueText;
        std::vector<Bytes> fields;
    };
    const Case cases[] = {
        {"short texts are padded with blanks",
         "Bass",
         "Pan",
         "C",
         {Field(0x00, "Bass      "), Field(0x0A, kBlanks), Field(0x14, "Pan       "), Field(0x1E, "C         ")}},
        {"names of ten keep their blank; a value of ten fills its field",
         "Drum Overh",
         "Send Level",
         "1234567890",
         {Field(0x00, "DrumOverh "), Field(0x0A, kBlanks), Field(0x14, "SendLevel "), Field(0x1E, "1234567890")}},
        {"names of nine fit as they are",
         "Lead Vocs",
         "Threshold",
         "0 dB",
         {Field(0x00, "Lead Vocs "), Field(0x0A, kBlanks), Field(0x14, "Threshold "), Field(0x1E, "0 dB      ")}},
        {"a long value text is abbreviated to exactly ten",
         "Bass",
         "Volume",
         "-6.02 dB FS",
         {Field(0x00, "Bass      "), Field(0x0A, kBlanks), Field(0x14, "Volume    "), Field(0x1E, "-6.02 DBFS")}},
        {"texts the host does not deliver show blanks",
         nullptr,
         nullptr,
         nullptr,
         {Field(0x00, kBlanks), Field(0x0A, kBlanks), Field(0x14, kBlanks), Field(0x1E, kBlanks)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.stripNames.erase({0, 0});
        host.paramNames.erase({0, 0, 0, 0});
        host.paramTexts.erase({0, 0, 0, 0});
        if (c.stripName)
            host.stripNames[{0, 0}] = c.stripName;
        if (c.paramName)
            host.paramNames[{0, 0, 0, 0}] = c.paramName;
        if (c.valueText)
            host.paramTexts[{0, 0, 0, 0}] = c.valueText;
        host.ClearCalls();
        ChangeFader();
        EXPECT_EQ(c.fields, Fields());
        RunTicksAndRefresh(kShowForTicks);
        ASSERT_EQ(0, StateValue(kFineTweakState));
    }
}

TEST_F(FineTweakTest, InsertParameterShowsItsInsertsName)
{
    const DWORD kNumber = kInsertParamNumber;
    host.paramNames[{0, 0, 26, 1}] = "Sonitus Compressor";
    host.paramNames[{0, 0, 29, kNumber}] = "Threshold";
    host.paramTexts[{0, 0, 29, kNumber}] = "-20.0 dB";
    TurnInsertParameters();

    In(Word(0xE0, 0x00, 0x00));  // one detent up
    ASSERT_EQ(1u, host.CallsNamed("SetParamValue").size());
    CarryThrough();
    EXPECT_EQ((std::vector<Bytes>{Field(0x00, "LeadVocls "), Field(0x0A, "SntsCmprs "), Field(0x14, "Threshold "),
                                  Field(0x1E, "-20.0 dB  ")}),
              Fields());
    std::vector<std::vector<uint64_t>> names;
    for (const fakehost::Call& call : host.CallsNamed("GetParamName"))
        names.push_back(call.args);
    const std::vector<uint64_t> insertName = {0, 0, 26, 1};
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), insertName))
        << "the insert named by the low 16 bits of the number";
}

TEST_F(FineTweakTest, ButtonBeforeAnyChangeHoldsTheLineButShowsNothing)
{
    PressButton();
    EXPECT_EQ(2, StateValue(kFineTweakState));
    Refresh();
    AnswerRequests();
    EXPECT_TRUE(Fields().empty());
    EXPECT_TRUE(StripNames().empty());

    Zone(kZone8, kButtonReleased);
    EXPECT_EQ(0, StateValue(kFineTweakState));
    EXPECT_EQ(std::vector<Bytes>{StripName("LdVc ")}, StripNames());
    Zone(kZone8, kShiftReleased);
}

TEST_F(FineTweakTest, ChangesWhileHeldRedrawAndNeverTakeTheDisplayDown)
{
    PressButton();
    for (const VolumeChange& change : SuccessiveChanges()) {
        SCOPED_TRACE(change.hostText);
        ChangeVolume(change);
        EXPECT_EQ(2, StateValue(kFineTweakState));
    }
    RunTicksAndRefresh(3 * kShowForTicks);
    EXPECT_EQ(2, StateValue(kFineTweakState)) << "no going away while held";

    host.ClearCalls();
    ReleaseButton();
    EXPECT_EQ(0, StateValue(kFineTweakState));
    EXPECT_EQ(std::vector<Bytes>{StripName("LdVc ")}, StripNames());
}

TEST_F(FineTweakTest, HoldDropsTheGoingAwayQueuedBeforeThePress)
{
    ChangeFader();
    RunTicksAndRefresh(kShowForTicks / 2);
    host.ClearCalls();
    PressButton();
    EXPECT_EQ(2, StateValue(kFineTweakState));
    Refresh();
    AnswerRequests();
    EXPECT_EQ(VolumeFields("-3.5 dB   "), Fields()) << "held: drawn anew";

    host.ClearCalls();
    RunTicksAndRefresh(3 * kShowForTicks);
    EXPECT_EQ(2, StateValue(kFineTweakState)) << "2000 ms after the change came and went, the button still held";
    EXPECT_TRUE(StripNames().empty()) << "the line stays the display's";

    ReleaseButton();
    EXPECT_EQ(0, StateValue(kFineTweakState));
    EXPECT_EQ(std::vector<Bytes>{StripName("LdVc ")}, StripNames());

    // After the release a change brings the display up for 2000 ms again.
    ChangeFader();
    EXPECT_EQ(1, StateValue(kFineTweakState));
    RunTicksAndRefresh(kShowForTicks - 1);
    EXPECT_EQ(1, StateValue(kFineTweakState));
    RunTicksAndRefresh(1);
    EXPECT_EQ(0, StateValue(kFineTweakState));
}

TEST_F(FineTweakTest, FieldsGoOutSevenBit)
{
    // An insert parameter, so that all four fields carry host texts, each
    // with bytes that would end the SysEx early or reach the surface as
    // real-time messages: F7, F8, FC, FF and accented letters.
    const DWORD kNumber = kInsertParamNumber;
    host.stripNames[{0, 0}] = "Ch\xF4ur \xF7 2";
    host.paramNames[{0, 0, 26, 1}] = "R\xE9verb\xFC";
    host.paramNames[{0, 0, 29, kNumber}] =
        "Gr\xF6\xDF"
        "e \xFF";
    host.paramTexts[{0, 0, 29, kNumber}] = "\xF8 12 \xB5s \xF7";
    TurnInsertParameters();

    In(Word(0xE0, 0x00, 0x00));  // one detent up
    CarryThrough();
    EXPECT_EQ((std::vector<Bytes>{Field(0x00, "Chour ? 2 "), Field(0x0A, "Reverbu   "), Field(0x14, "Grose y   "),
                                  Field(0x1E, "o 12 us ? ")}),
              Fields());
}

// The timer thread tells the display of changes while the MIDI thread moves
// the fader and presses the button and the refresh thread refreshes and
// answers. No deadlock, no crash; every field that went out is whole, and the
// display goes away once the changes stop.
TEST_F(FineTweakTest, TimerMidiAndRefreshThreadsShareTheDisplay)
{
    const int kRounds = 1000;
    const int kButtonEvery = 50;
    std::atomic<bool> midiDone{false};
    std::thread midi([&] {
        for (int round = 0; round < kRounds; ++round) {
            surface->MidiInShortMsg(Word(0xB0, 0x00, static_cast<BYTE>(round % 128)));
            surface->MidiInShortMsg(Word(0xB0, 0x20, 0x00));
            const BYTE press[] = {kShiftHeld, kButtonPressed};
            const BYTE release[] = {kButtonReleased, kShiftReleased};
            if (round % kButtonEvery == 0 || round % kButtonEvery == kButtonEvery / 2)
                for (BYTE value : round % kButtonEvery == 0 ? press : release) {
                    surface->MidiInShortMsg(Word(0xB0, 0x0F, kZone8));
                    surface->MidiInShortMsg(Word(0xB0, 0x2F, value));
                }
        }
        midiDone = true;
    });
    std::thread timer([&] {
        for (int round = 0; round < kRounds || !midiDone; ++round)
            clock.RunTicks(1);
    });
    std::thread refresh([&] {
        for (int round = 0; round < kRounds || !midiDone; ++round) {
            surface->RefreshSurface(kMixerRefresh, 0);
            for (DWORD cookie : host.TakeRefreshRequests())
                surface->RefreshSurface(kMixerRefresh, cookie);
        }
    });
    midi.join();
    timer.join();
    refresh.join();

    for (const Bytes& field : Fields()) {
        const BYTE position = field[kTextHeader.size()];
        EXPECT_TRUE(position == 0x00 || position == 0x0A || position == 0x14 || position == 0x1E);
        EXPECT_EQ(0xF7, field.back());
    }
    ReleaseButton();
    RunTicksAndRefresh(kThrottleTicks + kShowForTicks + 1);
    AnswerRequests();
    EXPECT_EQ(0, StateValue(kFineTweakState));
}
