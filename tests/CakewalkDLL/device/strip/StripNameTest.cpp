// The strip's name field: positions 0 to 4 of the display line, as one
// 15-byte text message, at most four characters and a blank; in insert mode
// the name of the insert parameter the encoder drives, or "NoFx ". A query
// or the fine-tweak display owns the line while they are active.
#include <climits>

#include "StripTestSupport.h"

using namespace striptest;

namespace {

class StripNameTest : public StripFixture {
protected:
    void SetUp() override
    {
        StripFixture::SetUp();
        host.stripNames[{kTracks, 1}] = "Vocals 2";
        host.stripNames[{kTracks, 2}] = "Keys";
        host.stripNames[{kBuses, 0}] = "Bus";
        host.stripNames.erase({kTracks, 3});
    }
};

}  // namespace

TEST_F(StripNameTest, TheDeclarationShowsTheNameOnEachSubscription)
{
    Connect();
    // "Track 1" in four characters: the digit, the word's initial, then its
    // first consonants. Each of the four states the strip follows shows it
    // on subscribing (container, active query, fine-tweak display, encoder
    // mode); the bank's pointing at the same track sends no repeat.
    const Bytes name = {0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x10, 0x00, 'T', 'r', 'c', '1', ' ', 0xF7};
    EXPECT_EQ((std::vector<Bytes>{name, name, name, name}), NameMsgs());
}

TEST_F(StripNameTest, NamesAreFittedIntoFourCharactersAndABlank)
{
    ConnectQuietly();
    struct Case {
        const char* name;
        int container;
        int offset;
        Bytes sent;
    };
    const Case cases[] = {
        {"abbreviated: \"Vocals 2\"", kTracksContainer, 1, Name("Vcl2 ")},
        {"four characters: \"Keys\"", kTracksContainer, 2, Name("Keys ")},
        {"none from the host: blanks", kTracksContainer, 3, Name("     ")},
        {"shorter: \"Bus\"", kBusesContainer, 0, Name("Bus  ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(DeviceState::kContainer, kTracksContainer);
        Set(DeviceState::kTrackBankOffset, c.offset);
        ClearCalls();
        Set(DeviceState::kContainer, c.container);
        const std::vector<Bytes> names = NameMsgs();
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(c.sent, names.back());
    }
}

TEST_F(StripNameTest, NamesGoOutSevenBit)
{
    // Host names come in Windows-1252; inside the SysEx every byte stays
    // below 80, so that none ends the message or reads as a real-time byte.
    struct Case {
        const char* name;
        const char* hostName;
        Bytes sent;
    };
    const Case cases[] = {
        {"F7 and e-acute", "Ab\xF7\xE9", Name("Ab?e ")},
        {"o-slash F8, u-umlaut FC, y-diaeresis FF", "\xF8\xFC\xFF", Name("ouy  ")},
        {"abbreviated by the base letters: E-acute, U-umlaut",
         "\xC9"
         "cho \xDC"
         "bung",
         Name("EchU ")},
        {"a byte with no letter: the euro sign", "\x80 1", Name("? 1  ")},
    };
    ConnectQuietly();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.stripNames[{kTracks, 4}] = c.hostName;
        Set(DeviceState::kTrackBankOffset, 0);
        ClearCalls();
        Set(DeviceState::kTrackBankOffset, 4);
        EXPECT_EQ(std::vector<Bytes>{c.sent}, NameMsgs());
    }
}

TEST_F(StripNameTest, AQueryOrTheFineTweakDisplayOwnsTheField)
{
    ConnectQuietly();
    for (DWORD owner : {DeviceState::kActiveQuery, DeviceState::kFineTweakDisplay}) {
        SCOPED_TRACE(owner);
        ClearCalls();
        Set(owner, 1);
        Set(DeviceState::kTrackBankOffset, 2);
        Set(DeviceState::kContainer, kTracksContainer);
        Refresh(4);
        EXPECT_TRUE(NameMsgs().empty()) << "the name field belongs to the display's owner";

        // Given back, the field shows the name again, even unchanged.
        Set(owner, 0);
        EXPECT_EQ(std::vector<Bytes>{Name("Keys ")}, NameMsgs());
        Set(DeviceState::kTrackBankOffset, 0);
    }
}

TEST_F(StripNameTest, ARepeatedNameIsSentOnlyWhenAStateAsksForIt)
{
    ConnectQuietly();
    Refresh(4);
    Set(DeviceState::kTrackBankOffset, 0);
    EXPECT_TRUE(NameMsgs().empty()) << "refreshes and re-pointing send a changed name only";

    for (DWORD id : {DeviceState::kContainer, DeviceState::kActiveQuery, DeviceState::kEncoderMode,
                     DeviceState::kFineTweakDisplay}) {
        SCOPED_TRACE(id);
        ClearCalls();
        Set(id, 0);
        EXPECT_EQ(std::vector<Bytes>{Name("Trc1 ")}, NameMsgs());
    }
}

TEST_F(StripNameTest, InsertModeNamesTheInsertParameterOrShowsNoFx)
{
    // Track 3 has 2 inserts; its insert 1 has 5 parameters, the fourth
    // called "Cutoff".
    host.paramValues[{kTracks, 3, kInsertCount, 0}] = 2.0f;
    host.paramValues[{kTracks, 3, kInsertParamCount, 1}] = 5.0f;
    host.paramNames[{kTracks, 3, kInsertParam, (3u << 16) | 1u}] = "Cutoff";
    ConnectQuietly(
        {{DeviceState::kSelectedTrack, 3}, {DeviceState::kSelectedInsert, 1}, {DeviceState::kFirstInsertParam, 3}});
    Set(DeviceState::kEncoderMode, kEncoderInsertParams);
    EXPECT_EQ(std::vector<Bytes>{Name("Ctff ")}, NameMsgs());
    const CMixBinding inserted = Strip().GetEncoder()->GetBinding();
    EXPECT_EQ(kInsertParam, inserted.paramId);
    EXPECT_TRUE(Strip().GetEncoder()->IsEnabled());

    struct Case {
        const char* name;
        DWORD state;
        int value;
    };
    const Case cases[] = {
        {"no insert 2 on the selected track", DeviceState::kSelectedInsert, 2},
        {"no parameter 5 of insert 1", DeviceState::kFirstInsertParam, 5},
        {"a selected track without inserts", DeviceState::kSelectedTrack, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(DeviceState::kSelectedTrack, 3);
        Set(DeviceState::kSelectedInsert, 1);
        Set(DeviceState::kFirstInsertParam, 3);
        Set(DeviceState::kEncoderMode, kEncoderInsertParams);
        ClearCalls();
        Set(c.state, c.value);
        Set(DeviceState::kEncoderMode, kEncoderInsertParams);
        EXPECT_EQ(std::vector<Bytes>{Name("NoFx ")}, NameMsgs());
        EXPECT_FALSE(Strip().GetEncoder()->IsEnabled());
        const CMixBinding kept = Strip().GetEncoder()->GetBinding();
        EXPECT_EQ(inserted.paramNumber, kept.paramNumber) << "the binding before stays";
        EXPECT_EQ(inserted.stripNumber, kept.stripNumber);
    }
}

TEST_F(StripNameTest, ALoadedSelectionBeyondTheHostsNumbersNamesNoInsertParameter)
{
    // As loaded, before it is applied again: a number outside the host's 16
    // bits is no insert or parameter, not the one its low bits name, nor
    // the first for a number below 0.
    host.paramValues[{kTracks, 3, kInsertCount, 0}] = 2.0f;
    host.paramValues[{kTracks, 3, kInsertParamCount, 0}] = 4.0f;
    host.paramValues[{kTracks, 3, kInsertParamCount, 1}] = 5.0f;
    host.paramNames[{kTracks, 3, kInsertParam, (3u << 16) | 0u}] = "Gain";
    host.paramNames[{kTracks, 3, kInsertParam, (0u << 16) | 1u}] = "Drive";
    host.paramNames[{kTracks, 3, kInsertParam, (3u << 16) | 1u}] = "Cutoff";
    struct Case {
        const char* name;
        int insert;
        int firstParam;
    };
    const Case cases[] = {
        {"first parameter 65536", 1, 0x10000},
        {"first parameter 65536 + 3", 1, 0x10003},
        {"insert 65536", 0x10000, 3},
        {"insert 65536 + 1", 0x10001, 3},
        {"first parameter -1", 1, -1},
        {"first parameter INT_MIN", 1, INT_MIN},
        {"insert -1", -1, 3},
        {"insert INT_MIN", INT_MIN, 3},
    };
    ConnectQuietly({{DeviceState::kSelectedTrack, 3}});
    // The states as loaded: beyond any range.
    for (DWORD id : {DeviceState::kSelectedInsert, DeviceState::kFirstInsertParam}) {
        State(id)->SetMin(INT_MIN);
        State(id)->SetMax(INT_MAX);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(DeviceState::kEncoderMode, kEncoderMixerParams);
        Set(DeviceState::kSelectedInsert, c.insert);
        Set(DeviceState::kFirstInsertParam, c.firstParam);
        ClearCalls();
        Set(DeviceState::kEncoderMode, kEncoderInsertParams);
        const std::vector<Bytes> names = NameMsgs();
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(Name("NoFx "), names.back());
        EXPECT_FALSE(Strip().GetEncoder()->IsEnabled());
    }
}

TEST_F(StripNameTest, InsertModeTurnsTheSelectedStripsInsertParameter)
{
    host.paramValues[{kTracks, 3, kInsertCount, 0}] = 1.0f;
    host.paramValues[{kTracks, 3, kInsertParamCount, 0}] = 1.0f;
    host.paramValues[{kTracks, 3, kInsertParam, 0}] = 0.5f;
    ConnectQuietly({{DeviceState::kSelectedTrack, 3}, {DeviceState::kEncoderMode, kEncoderInsertParams}});
    Refresh();
    ClearCalls();
    Feed({Short(0xE0, 0x00, 0x00)});
    EXPECT_EQ((std::vector<HostWrite>{{kTracks, 3, kInsertParam, 0, 65.0f / 127.0f, kUntouchedTrigger}}), HostWrites());
}
