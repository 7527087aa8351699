// CMidiMsg: the bytes each kind sends through the host, duplicate
// suppression, value clamping, text fields, SysEx framing and listener
// registration.
#include <cmath>
#include <limits>
#include <string>

#include "midi/MidiInputRouter.h"
#include "MidiTestSupport.h"

namespace {

using Bytes = std::vector<BYTE>;

// These four bytes open, and the one suffix byte closes, each framed message here. Every expected
// long message is built from the same two constants, so changing them moves setup and expectation
// together.
const Bytes kPrefix = {0xF0, 0x00, 0x01, 0x0F};
const Bytes kSuffix = {0xF7};

// Usable as a configure callback by itself, as in NewMsg(7, Frame). It returns void because the
// ASSERT macros need that; a failed ASSERT leaves only this function, and the calling test goes on
// with a message that is not fully framed.
void Frame(CMidiMsg& msg)
{
    ASSERT_EQ(S_OK, msg.SetSysexPrefix(kPrefix.data(), static_cast<DWORD>(kPrefix.size())));
    ASSERT_EQ(S_OK, msg.SetSysexSuffix(kSuffix.data(), static_cast<DWORD>(kSuffix.size())));
}

// Builds the expected wire bytes independently of CMidiMsg: prefix, payload as given, suffix. A
// payload of {0x22} becomes F0 00 01 0F 22 F7.
Bytes Framed(const Bytes& payload)
{
    Bytes bytes = kPrefix;
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    bytes.insert(bytes.end(), kSuffix.begin(), kSuffix.end());
    return bytes;
}

// Each char is converted to a BYTE, so a high character keeps its bit pattern even where char is
// signed. String literals also land on this overload.
Bytes Framed(const std::string& text) { return Framed(Bytes(text.begin(), text.end())); }

// One row of the short-message table: a kind, its setup, the value passed to SendValue, and the
// exact messages expected in sending order.
struct ShortSendCase {
    const char* name;
    int kind;
    // May be empty for a kind that needs no setup, as in the channel pressure row.
    std::function<void(CMidiMsg&)> configure;
    DWORD value;
    std::vector<DWORD> sent;
};

}  // namespace

class MidiMsgTest : public MidiFixture {
protected:
    // How a text message lays out its field.
    struct TextField {
        // Width of the field in bytes. Zero means no field at all: the text then goes out at its
        // own length, neither padded nor cut.
        DWORD length;
        // Number of places at the end of the field that text may not use; they are filled with the
        // pad character. With length 5 and tail 2, "abc" goes out as "abc__" for pad '_'.
        DWORD tail;
        BOOL abbreviate;
        char pad;
    };
    // The long messages that one SendText on a new framed text message of
    // that field sent.
    std::vector<Bytes> SentText(const TextField& field, const std::string& text)
    {
        // Drops the calls of earlier cases, so the returned list holds only what this text caused.
        // The message is new each time as well, so no remembered text can suppress the send.
        host.ClearCalls();
        CMidiMsg* msg = NewMsg(10, [&field](CMidiMsg& m) {
            Frame(m);
            m.SetTextLength(field.length);
            m.SetReservedTail(field.tail);
            m.SetAbbreviate(field.abbreviate);
            m.SetPadChar(static_cast<BYTE>(field.pad));
        });
        // EXPECT rather than ASSERT, because this function returns a value and ASSERT may only be
        // used where a plain return compiles.
        EXPECT_EQ(S_OK, msg->SendText(static_cast<DWORD>(text.size()), text.c_str()));
        return host.LongMsgs();
    }
};

TEST_F(MidiMsgTest, ShortKindsSendTheirPartsInOrder)
{
    // Values above 7 bits are split as value / 128 and value % 128. So 8197 = 64 * 128 + 5 gives
    // the halves 0x40 and 0x05, 2080 = 16 * 128 + 32 gives 0x10 and 0x20, and 8192 gives 0x40 and
    // 0x00.
    const ShortSendCase cases[] = {
        {"controller", 0, [](CMidiMsg& m) { m.SetController(7); }, 100, {Short(0xB0, 0x07, 0x64)}},
        {"controller number carries value", 1, [](CMidiMsg& m) { m.SetDataByte(0x7F); }, 5, {Short(0xB0, 0x05, 0x7F)}},
        {"prefixed controller",
         2,
         [](CMidiMsg& m) {
             // The prefix pair goes out first with its fixed value 5; the value being sent, 65 or
             // 0x41, travels only in the second message, on controller 0x2C.
             m.SetPrefixController(0x0C);
             m.SetPrefixValue(5);
             m.SetController(0x2C);
         },
         65,
         {Short(0xB0, 0x0C, 0x05), Short(0xB0, 0x2C, 0x41)}},
        {"14-bit pair msb first",
         3,
         [](CMidiMsg& m) {
             // Here the first controller carries the upper half 0x40, and the second the lower
             // half 0x05.
             m.SetController(0);
             m.SetLsbController(32);
         },
         8197,
         {Short(0xB0, 0x00, 0x40), Short(0xB0, 0x20, 0x05)}},
        {"14-bit pair lsb first",
         4,
         [](CMidiMsg& m) {
             // Same sending order of the two controllers as kind 3, but the halves are swapped:
             // controller 20 carries the low half 0x05, and the one given to SetLsbController
             // carries the high half 0x40.
             m.SetController(20);
             m.SetLsbController(52);
         },
         8197,
         {Short(0xB0, 0x14, 0x05), Short(0xB0, 0x34, 0x40)}},
        {"NRPN sends the number's MSB first",
         5,
         [](CMidiMsg& m) {
             // 133 = 1 * 128 + 5, so controller 0x63 gets 1 and 0x62 gets 5. The parameter number
             // must precede the data on 0x06 and 0x26, since a receiver applies data entry to the
             // number selected last.
             m.SetNrpnNumber(133);
             m.SetChannel(1);
         },
         2080,
         {Short(0xB1, 0x63, 0x01), Short(0xB1, 0x62, 0x05), Short(0xB1, 0x06, 0x10), Short(0xB1, 0x26, 0x20)}},
        {"RPN sends the number's MSB first",
         6,
         [](CMidiMsg& m) { m.SetRpnNumber(2); },
         8192,
         {Short(0xB0, 0x65, 0x00), Short(0xB0, 0x64, 0x02), Short(0xB0, 0x06, 0x40), Short(0xB0, 0x26, 0x00)}},
        {"pitch bend", 11, [](CMidiMsg& m) { m.SetChannel(2); }, 8197, {Short(0xE2, 0x05, 0x40)}},
        {"note", 12, [](CMidiMsg& m) { m.SetNote(18); }, 100, {Short(0x90, 0x12, 0x64)}},
        {"channel pressure", 13, nullptr, 5, {Short(0xD0, 0x05)}},
        {"poly pressure", 14, [](CMidiMsg& m) { m.SetNote(64); }, 1, {Short(0xA0, 0x40, 0x01)}},
        {"channel nibble only",
         0,
         [](CMidiMsg& m) {
             m.SetController(7);
             // Only the low four bits reach the status byte: 0x13 gives channel 3, hence 0xB3.
             // Unmasked, the extra bit would spill into the part of the status that names the
             // message type.
             m.SetChannel(0x13);
         },
         1,
         {Short(0xB3, 0x07, 0x01)}},
    };
    // Needed before sending, as the surface drops output until it is connected.
    ConnectQuietly();
    for (const ShortSendCase& c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearCalls();
        CMidiMsg* msg = NewMsg(c.kind, c.configure);
        EXPECT_TRUE(msg->IsShortType());
        EXPECT_EQ(S_OK, msg->SendValue(c.value));
        EXPECT_EQ(c.sent, host.ShortMsgs());
        // The cast yields the pointer of the interface the host knows the surface by. Comparing
        // against that base matters because a pointer to another base of the same object can have
        // a different address.
        for (const fakehost::Call& call : host.CallsNamed("SendShortMsg"))
            EXPECT_EQ(static_cast<IControlSurface*>(impl), call.sender);
    }
}

TEST_F(MidiMsgTest, SysexKindsFrameTheirPayload)
{
    // The 14-bit kinds differ only in byte order: 200 = 1 * 128 + 72 goes out as 01 48 for kind 8
    // and as 48 01 for kind 9.
    struct Case {
        int kind;
        DWORD value;
        Bytes payload;
    } const cases[] = {
        {7, 0x22, {0x22}},
        {7, 0x1A2, {0x22}},  // one data byte: the low 7 bits
        {8, 200, {0x01, 0x48}},
        {9, 200, {0x48, 0x01}},
    };
    ConnectQuietly();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        host.ClearCalls();
        CMidiMsg* msg = NewMsg(c.kind, Frame);
        EXPECT_FALSE(msg->IsShortType());
        // Parts count short messages only, so a kind that sends through the long path reports
        // none.
        EXPECT_EQ(0, msg->GetPartCount());
        EXPECT_EQ(S_OK, msg->SendValue(c.value));
        // Exactly one long message is expected, with the payload bytes between the prefix and
        // suffix.
        EXPECT_EQ(std::vector<Bytes>{Framed(c.payload)}, host.LongMsgs());
        EXPECT_TRUE(host.ShortMsgs().empty());
    }
}

TEST_F(MidiMsgTest, KindsWithoutValueOutputSendNothing)
{
    ConnectQuietly();
    // A text kind has no numeric form: its maximum is 0, and SendValue answers S_FALSE without
    // sending, even though the framing is set.
    CMidiMsg* text = NewMsg(10, Frame);
    EXPECT_EQ(S_FALSE, text->SendValue(5));
    EXPECT_EQ(0u, text->GetMaxValue());

    CMidiMsg* unknown = NewMsg(0, [](CMidiMsg& m) { m.SetController(7); });
    // The call reports the bad kind but still stores it. The maximum keeps the 127 of kind 0, and
    // from then on both send methods answer S_FALSE.
    EXPECT_EQ(E_INVALIDARG, unknown->SetType(15));
    EXPECT_EQ(15, unknown->GetType());
    EXPECT_EQ(127u, unknown->GetMaxValue());  // unchanged
    EXPECT_EQ(S_FALSE, unknown->SendValue(5));
    EXPECT_EQ(S_FALSE, unknown->SendText(2, "ab"));
    // Looks at every host call, not just the two send lists, so nothing at all may have been
    // passed on.
    EXPECT_TRUE(host.Calls().empty());
}

TEST_F(MidiMsgTest, MaximumAndPartCountFollowTheKind)
{
    // Both arrays are indexed by kind. A single data byte allows 127 and a pair allows 16383,
    // which is 127 * 128 + 127; the text kind has 0.
    const DWORD maxima[] = {127, 127, 127, 16383, 16383, 16383, 16383, 127, 16383, 16383, 0, 16383, 127, 127, 127};
    const int parts[] = {1, 1, 2, 2, 2, 4, 4, 0, 0, 0, 0, 1, 1, 1, 1};
    for (int kind = 0; kind < 15; ++kind) {
        SCOPED_TRACE(kind);
        CMidiMsg* msg = NewMsg(kind);
        EXPECT_EQ(maxima[kind], msg->GetMaxValue());
        EXPECT_EQ(parts[kind], msg->GetPartCount());
        // Valid parts run from 0 to the count minus 1. Asking for the part just past the end must
        // give a zero low byte, where a real message has its status; for the long kinds that is
        // already part 0.
        EXPECT_EQ(0u, msg->MakeShortMsg(0, parts[kind]) & 0xFF) << "no status beyond the last part";
    }
}

TEST_F(MidiMsgTest, RepeatedShortValueIsSuppressedUntilReset)
{
    ConnectQuietly();
    CMidiMsg* msg = NewMsg(0, [](CMidiMsg& m) { m.SetController(7); });
    msg->SendValue(100);
    msg->SendValue(100);
    // The second 100 equals the last one sent and is swallowed.
    EXPECT_EQ(std::vector<DWORD>{Short(0xB0, 7, 100)}, host.ShortMsgs());
    msg->ResetLastSent();
    msg->SendValue(100);
    msg->SendValue(101);
    // After the reset, 100 goes out again although it did not change, and 101 goes out because it
    // differs. The extra parentheses keep the commas of the braced list from splitting the macro
    // arguments.
    EXPECT_EQ((std::vector<DWORD>{Short(0xB0, 7, 100), Short(0xB0, 7, 100), Short(0xB0, 7, 101)}), host.ShortMsgs());
}

TEST_F(MidiMsgTest, PairIsSuppressedAsAWhole)
{
    ConnectQuietly();
    // The first controller is left at its initial 0, which is why the first half is expected on
    // controller 0x00.
    CMidiMsg* msg = NewMsg(3, [](CMidiMsg& m) { m.SetLsbController(32); });
    msg->SendValue(8197);
    msg->SendValue(8197);
    // A repeat sends neither half. Resending just one of them would leave the receiver to pair it
    // with an older other half.
    EXPECT_EQ((std::vector<DWORD>{Short(0xB0, 0x00, 0x40), Short(0xB0, 0x20, 0x05)}), host.ShortMsgs());
}

TEST_F(MidiMsgTest, WithoutSuppressionEveryValueIsSent)
{
    ConnectQuietly();
    // One message of each path is tested, because the switch has to hold for short and for long
    // output alike.
    CMidiMsg* shortMsg = NewMsg(0, [](CMidiMsg& m) { m.SetSuppressDuplicates(FALSE); });
    CMidiMsg* longMsg = NewMsg(7, [](CMidiMsg& m) {
        Frame(m);
        m.SetSuppressDuplicates(FALSE);
    });
    shortMsg->SendValue(1);
    shortMsg->SendValue(1);
    longMsg->SendValue(1);
    longMsg->SendValue(1);
    EXPECT_EQ(2u, host.ShortMsgs().size());
    EXPECT_EQ(2u, host.LongMsgs().size());
}

TEST_F(MidiMsgTest, RepeatedSysexIsSuppressedUntilItChangesOrIsReset)
{
    ConnectQuietly();
    CMidiMsg* msg = NewMsg(7, Frame);
    msg->SendValue(1);
    msg->SendValue(1);
    msg->SendValue(2);
    // Only the message sent last is remembered, not every value ever sent: 1 goes out again here
    // because 2 came in between. The sequence 1, 1, 2, 1, reset, 1 therefore yields four messages.
    msg->SendValue(1);
    msg->ResetLastSent();
    msg->SendValue(1);
    const std::vector<Bytes> expected = {Framed(Bytes{1}), Framed(Bytes{2}), Framed(Bytes{1}), Framed(Bytes{1})};
    EXPECT_EQ(expected, host.LongMsgs());
}

// Beyond the message's own send buffer (the display's whole line fits it).
TEST_F(MidiMsgTest, LongPayloadBeyondTheSendBufferIsSentWhole)
{
    ConnectQuietly();
    CMidiMsg* msg = NewMsg(10, Frame);
    // With four bytes before and one after, the whole message is 105 bytes. The payload values 0
    // to 99 all fit in 7 bits, so they may stand inside SysEx unchanged.
    Bytes payload(100);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<BYTE>(i);
    EXPECT_EQ(S_OK, msg->SendLongPayload(static_cast<DWORD>(payload.size()), payload.data()));
    // The repeat must be recognised at this size too, so the remembered copy has to cover the
    // whole message.
    EXPECT_EQ(S_OK, msg->SendLongPayload(static_cast<DWORD>(payload.size()), payload.data()));
    EXPECT_EQ(std::vector<Bytes>{Framed(payload)}, host.LongMsgs());
    EXPECT_EQ(E_POINTER, msg->SendLongPayload(3, nullptr));
}

TEST_F(MidiMsgTest, SendWithoutHostOutputIsDroppedAndRemembered)
{
    // The message remembers a value when it hands it over, whether or not it reached the host.
    // Code that needs the value to arrive after connecting has to call ResetLastSent first.
    CMidiMsg* msg = NewMsg(0, [](CMidiMsg& m) { m.SetController(7); });
    msg->SendValue(5);  // before Connect: dropped by the surface
    ConnectQuietly();
    msg->SendValue(5);
    EXPECT_TRUE(host.ShortMsgs().empty()) << "the last value counts as sent";
    msg->ResetLastSent();
    msg->SendValue(5);
    EXPECT_EQ(std::vector<DWORD>{Short(0xB0, 7, 5)}, host.ShortMsgs());
}

TEST_F(MidiMsgTest, SendFloatRoundsAndClamps)
{
    // The position is scaled by the kind's maximum and rounded to the nearest value: 0.5 * 16383 =
    // 8191.5 gives 8192, 0.25 * 16383 = 4095.75 gives 4096, and 0.5 * 127 = 63.5 gives 64.
    // Positions outside 0 to 1 land on the nearer end, and NaN gives 0.
    struct Case {
        const char* name;
        int kind;
        float position;
        DWORD value;
    } const cases[] = {
        {"half of 14 bits", 3, 0.5f, 8192},
        {"full 14 bits", 3, 1.0f, 16383},
        {"a hair above 1", 3, 1.0000001f, 16383},
        {"far above 1", 3, 3.5f, 16383},
        {"infinity", 3, std::numeric_limits<float>::infinity(), 16383},
        {"below 0", 3, -0.25f, 0},
        {"NaN", 3, std::numeric_limits<float>::quiet_NaN(), 0},
        {"zero", 3, 0.0f, 0},
        {"7 bits rounds up", 0, 0.5f, 64},
        {"7 bits full", 0, 1.0f, 127},
        {"pitch bend", 11, 0.25f, 4096},
    };
    ConnectQuietly();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearCalls();
        CMidiMsg* msg = NewMsg(c.kind, [](CMidiMsg& m) { m.SetLsbController(32); });
        msg->SendFloat(c.position);
        // A second message with the same kind and controllers never sends; it only encodes the
        // expected value into parts. So this test judges the conversion from float alone, and a
        // change to the setup above has to be repeated here.
        CMidiMsg reference(impl);
        reference.SetType(c.kind);
        reference.SetLsbController(32);
        std::vector<DWORD> expected;
        for (int part = 0; part < reference.GetPartCount(); ++part)
            expected.push_back(reference.MakeShortMsg(c.value, part));
        EXPECT_EQ(expected, host.ShortMsgs());
    }
}

TEST_F(MidiMsgTest, TextFieldsArePaddedCutOrAbbreviated)
{
    // Text gets length minus tail places, and none if the tail is the larger. "drum kit" in 5 with
    // tail 1 has four places, giving "DrmK" and the pad. With abbreviation off, the text is simply
    // cut at that room.
    struct Case {
        const char* name;
        DWORD length;
        DWORD tail;
        BOOL abbreviate;
        char pad;
        std::string text;
        std::string sent;
    } const cases[] = {
        {"short text padded", 5, 0, TRUE, ' ', "Ab", "Ab   "},
        {"exact text unchanged", 5, 0, TRUE, ' ', "abcde", "abcde"},
        {"long text cut without abbreviation", 5, 0, FALSE, ' ', "ABCDEFGHI", "ABCDE"},
        {"long text abbreviated", 5, 0, TRUE, ' ', "lead vocal", "LdVcl"},
        {"reserved tail stays pad", 5, 1, TRUE, '.', "drum kit", "DrmK."},
        {"reserved tail with short text", 5, 2, TRUE, '_', "abc", "abc__"},
        {"reserved tail cuts without abbreviation", 5, 2, FALSE, '_', "abcd", "abc__"},
        {"tail longer than the field", 3, 9, TRUE, '-', "xy", "---"},
        {"empty text", 4, 0, TRUE, ' ', "", "    "},
        {"no field length sends the text as it is", 0, 0, TRUE, ' ', "anything long", "anything long"},
        {"a field wider than any of the surface's", 100, 0, TRUE, '.', "wide", "wide" + std::string(96, '.')},
    };
    ConnectQuietly();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::vector<Bytes>{Framed(c.sent)}, SentText({c.length, c.tail, c.abbreviate, c.pad}, c.text));
    }
}

TEST_F(MidiMsgTest, TextBytesGoOutSevenBit)
{
    // Windows-1252 letters become their base letter, other bytes from 80 up
    // a question mark; the field keeps its width.
    struct Case {
        const char* name;
        DWORD length;
        DWORD tail;
        // The literal for "Seance Hall" is written in two pieces because a hex escape takes in
        // every hex digit that follows: the "a" after \xE9 would become part of the escape.
        std::string text;
        // Each input byte becomes exactly one output byte, so sharp s gives a single "s". Were one
        // byte to become two, the columns after it would shift and the field would no longer fit
        // its width.
        std::string sent;
    } const cases[] = {
        {"F7 would end the message", 5, 1, "Ab\xF7\xE9", "Ab?e "},
        {"real-time bytes: o-slash F8, u-umlaut FC, y-diaeresis FF", 5, 0, "\xF8\xFC\xFF", "ouy  "},
        {"capitals and sharp s", 10, 0, "\xC9t\xE9 \xDC\xDF\xC7\xD1", "Ete UsCN  "},
        {"bytes without a letter", 6, 0, "\x80\x81\x99\xA9\xD7\xF7", "??????"},
        {"quotes and dashes", 10, 0, "\x93Rock\x92n\x94\x96\x97", "\"Rock'n\"--"},
        // Weighed as "Seance Hall": the vowel goes, the consonants stay.
        {"abbreviated after folding", 5, 0,
         "S\xE9"
         "ance Hall",
         "SncHl"},
        {"no field length: the text folded as it is", 0, 0, "\xE9t\xE9", "ete"},
    };
    ConnectQuietly();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::vector<Bytes>{Framed(c.sent)}, SentText({c.length, c.tail, TRUE, ' '}, c.text));
    }
}

TEST_F(MidiMsgTest, EveryHighByteGoesOutAsItsLetterOrMarkOrAQuestionMark)
{
    // Every Windows-1252 byte from 80 up, by what it looks like: the letters
    // of one base letter, the marks of one plain look-alike. Every byte of no
    // family becomes a question mark.
    struct Family {
        // The single 7-bit character that each byte of the family must turn into.
        char sent;
        std::string bytes;
    } const families[] = {
        {'A', "\xC0\xC1\xC2\xC3\xC4\xC5\xC6"},      // grave to ring, AE
        {'a', "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xAA"},  // and the feminine ordinal
        {'C', "\xC7"},
        {'c', "\xE7"},
        {'D', "\xD0"},  // Eth
        {'d', "\xF0"},
        {'E', "\xC8\xC9\xCA\xCB"},
        {'e', "\xE8\xE9\xEA\xEB"},
        {'I', "\xCC\xCD\xCE\xCF"},
        {'i', "\xEC\xED\xEE\xEF"},
        {'N', "\xD1"},
        {'n', "\xF1"},
        {'O', "\xD2\xD3\xD4\xD5\xD6\xD8\x8C"},      // grave to diaeresis, slash, OE
        {'o', "\xF2\xF3\xF4\xF5\xF6\xF8\x9C\xBA"},  // and oe, the masculine ordinal
        {'S', "\x8A"},
        {'s', "\x9A\xDF"},  // caron, sharp s
        {'T', "\xDE"},      // Thorn
        {'t', "\xFE"},
        {'U', "\xD9\xDA\xDB\xDC"},
        {'u', "\xF9\xFA\xFB\xFC\xB5"},  // and micro
        {'Y', "\xDD\x9F"},
        {'y', "\xFD\xFF"},
        {'Z', "\x8E"},
        {'z', "\x9E"},
        {'f', "\x83"},  // f-hook
        {'1', "\xB9"},
        {'2', "\xB2"},
        {'3', "\xB3"},
        {' ', "\xA0"},          // no-break space
        {'\'', "\x91\x92"},     // single quotes
        {'"', "\x84\x93\x94"},  // low and double quotes
        {',', "\x82"},          // low single quote
        {'.', "\x85\xB7"},      // ellipsis, middle dot
        {'-', "\x96\x97\xAD"},  // en and em dash, soft hyphen
        {'~', "\x98"},
        {'^', "\x88"},
        {'<', "\x8B\xAB"},  // single and double guillemets
        {'>', "\x9B\xBB"},
    };
    ConnectQuietly();
    // No text length is set, so each text goes out byte for byte at its own size, and positions in
    // the output match positions in the input.
    CMidiMsg* msg = NewMsg(10, [](CMidiMsg& m) { Frame(m); });
    // Indexed by byte value minus 0x80. It starts as 128 question marks, and each family
    // overwrites its own places, so whatever no family claims stays a question mark.
    std::string expected(0x80, '?');
    for (const Family& family : families) {
        SCOPED_TRACE(std::string("family of ") + family.sent);
        msg->ResetLastSent();
        host.ClearCalls();
        msg->SendText(static_cast<DWORD>(family.bytes.size()), family.bytes.data());
        EXPECT_EQ(std::vector<Bytes>{Framed(std::string(family.bytes.size(), family.sent))}, host.LongMsgs());
        // The cast to unsigned char keeps the index valid where char is signed: \xC0 has to give
        // 0xC0 - 0x80 = 64, not a negative number.
        for (char member : family.bytes)
            expected[static_cast<unsigned char>(member) - 0x80] = family.sent;
    }

    // The bytes of no family, with the rest, in one text.
    std::string everyHighByte;
    // The counter is an int because one of 8 bits could not pass 0xFF, and the loop would never
    // end.
    for (int value = 0x80; value <= 0xFF; ++value)
        everyHighByte.push_back(static_cast<char>(value));
    msg->ResetLastSent();
    host.ClearCalls();
    msg->SendText(static_cast<DWORD>(everyHighByte.size()), everyHighByte.data());
    EXPECT_EQ(std::vector<Bytes>{Framed(expected)}, host.LongMsgs());
}

TEST_F(MidiMsgTest, EveryByteBetweenF0AndF7IsSevenBit)
{
    ConnectQuietly();
    CMidiMsg* msg = NewMsg(10, [](CMidiMsg& m) { Frame(m); });
    std::string everyByte;
    for (int value = 0; value <= 0xFF; ++value)
        everyByte.push_back(static_cast<char>(value));
    // The size is passed explicitly and must be honoured, since the text begins with a zero byte
    // that would end a C string at once.
    msg->SendText(static_cast<DWORD>(everyByte.size()), everyByte.data());
    const std::vector<Bytes> sent = host.LongMsgs();
    // ASSERT, because the next statements read sent[0].
    ASSERT_EQ(1u, sent.size());
    // Cuts off the framing, whose F0 and F7 are the only bytes allowed to have the high bit set.
    const Bytes payload(sent[0].begin() + kPrefix.size(), sent[0].end() - kSuffix.size());
    // Equal lengths are what make the index below equal to the input byte at that place.
    ASSERT_EQ(everyByte.size(), payload.size());
    // The offending positions are collected rather than checked one by one, so a failure lists all
    // of them in a single message.
    std::vector<size_t> highBytes, changedSevenBitBytes;
    for (size_t i = 0; i < payload.size(); ++i) {
        if (payload[i] >= 0x80)
            highBytes.push_back(i);
        if (i < 0x80 && payload[i] != i)
            changedSevenBitBytes.push_back(i);
    }
    EXPECT_EQ(std::vector<size_t>{}, highBytes) << "bytes sent as they were, from 80 up";
    EXPECT_EQ(std::vector<size_t>{}, changedSevenBitBytes) << "a 7-bit byte stays as it is";
}

TEST_F(MidiMsgTest, RepeatedTextIsSuppressed)
{
    ConnectQuietly();
    CMidiMsg* msg = NewMsg(10, [](CMidiMsg& m) {
        Frame(m);
        m.SetTextLength(4);
    });
    msg->SendText(3, "abc");
    msg->SendText(3, "abc");
    // Padding comes before the comparison with the last message: "abc" in a field of 4 is already
    // "abc ", so this text counts as a repeat.
    msg->SendText(4, "abc ");  // the same field once padded
    msg->SendText(3, "abd");
    EXPECT_EQ((std::vector<Bytes>{Framed("abc "), Framed("abd ")}), host.LongMsgs());
    EXPECT_EQ(E_POINTER, msg->SendText(3, nullptr));
}

TEST_F(MidiMsgTest, SysexFramingSetters)
{
    CMidiMsg* msg = NewMsg(7);
    const BYTE bytes[] = {0xF0, 0x42};
    EXPECT_EQ(E_POINTER, msg->SetSysexPrefix(nullptr, 2));
    // A null pointer is refused even with size 0, so that is no way to clear the framing.
    EXPECT_EQ(E_POINTER, msg->SetSysexSuffix(nullptr, 0));
    EXPECT_EQ(S_OK, msg->SetSysexPrefix(bytes, 2));
    EXPECT_EQ((Bytes{0xF0, 0x42}), msg->GetSysexPrefix());
    EXPECT_EQ(E_POINTER, msg->SetSysexPrefix(nullptr, 1));
    EXPECT_EQ((Bytes{0xF0, 0x42}), msg->GetSysexPrefix()) << "unchanged by a failed call";
    // Clearing takes a valid pointer with size 0. The S_FALSE sets it apart from storing bytes,
    // but the old prefix is gone all the same.
    EXPECT_EQ(S_FALSE, msg->SetSysexPrefix(bytes, 0));
    EXPECT_TRUE(msg->GetSysexPrefix().empty());
    // The bytes are stored as given: a suffix that does not end in F7 is accepted, so correct
    // framing is up to the caller.
    EXPECT_EQ(S_OK, msg->SetSysexSuffix(bytes + 1, 1));
    EXPECT_EQ(Bytes{0x42}, msg->GetSysexSuffix());
}

TEST_F(MidiMsgTest, FirstListenerRegistersAndLastUnregisters)
{
    CMidiInputRouter* router = impl->GetInputRouter();
    CMidiMsg* msg = NewMsg(0);
    RecordingListener* first = NewListener();
    RecordingListener* second = NewListener();
    RecordingListener* stranger = NewListener();

    EXPECT_EQ(E_POINTER, msg->AddListener(nullptr));
    EXPECT_EQ(E_POINTER, msg->RemoveListener(nullptr));
    EXPECT_FALSE(router->IsRegistered(msg)) << "inert until a listener comes";

    EXPECT_EQ(S_OK, msg->AddListener(first));
    EXPECT_TRUE(router->IsRegistered(msg));
    // Adding a listener again succeeds but makes no second entry. That is why one RemoveListener
    // below is enough, and the next one for the same listener answers S_FALSE.
    EXPECT_EQ(S_OK, msg->AddListener(first));
    EXPECT_EQ(S_OK, msg->AddListener(second));
    EXPECT_EQ(S_FALSE, msg->RemoveListener(stranger));

    EXPECT_EQ(S_OK, msg->RemoveListener(first));
    // The second listener still needs the input, so the message has to stay with the router.
    EXPECT_TRUE(router->IsRegistered(msg));
    EXPECT_EQ(S_FALSE, msg->RemoveListener(first));
    EXPECT_EQ(S_OK, msg->RemoveListener(second));
    EXPECT_FALSE(router->IsRegistered(msg));
}

TEST_F(MidiMsgTest, ListenerAddedTwiceIsToldOnce)
{
    CMidiMsg* msg = NewMsg(0, [](CMidiMsg& m) { m.SetController(7); });
    RecordingListener* listener = NewListener(msg);
    // NewListener(msg) has already added it; this is the second time.
    ASSERT_EQ(S_OK, msg->AddListener(listener));
    FeedShort({Short(0xB0, 7, 9)});
    EXPECT_EQ(std::vector<DWORD>{9}, listener->Values());
}

// A listener told of an input may add or remove listeners of the same
// message: the notification goes on over the listeners it began with.
TEST_F(MidiMsgTest, ListenersChangedWhileTheMessageNotifies)
{
    struct Case {
        const char* name;
        std::function<void(CMidiMsg*, RecordingListener* other, RecordingListener* late)> change;
        // The inputs are 1 and 2, so these lists show from which input on, or whether at all, the
        // listener was told.
        std::vector<DWORD> otherHears;
        std::vector<DWORD> lateHears;
    } const cases[] = {
        {"a listener removed before its turn is not told",
         [](CMidiMsg* m, RecordingListener* other, RecordingListener*) { m->RemoveListener(other); },
         {},
         {}},
        {"a listener added is told from the next input on",
         [](CMidiMsg* m, RecordingListener*, RecordingListener* late) { m->AddListener(late); },
         {1, 2},
         {2}},
        {"a listener removed and added again is told in its turn",
         [](CMidiMsg* m, RecordingListener* other, RecordingListener*) {
             m->RemoveListener(other);
             m->AddListener(other);
         },
         {1, 2},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMidiMsg* msg = NewMsg(0, [](CMidiMsg& m) { m.SetController(7); });
        RecordingListener* a = NewListener(msg);
        RecordingListener* b = NewListener(msg);
        RecordingListener* late = NewListener();
        // Whichever of the two is told first changes the set, once.
        bool changed = false;
        // The order in which a and b are told is not assumed. Whichever comes first makes the
        // change and passes the other one, which at that moment has not had its turn yet.
        auto changeOnce = [&](RecordingListener* other) {
            if (!changed) {
                changed = true;
                c.change(msg, other, late);
            }
        };
        a->onHeard = [&](CMidiMsg*, DWORD) { changeOnce(b); };
        b->onHeard = [&](CMidiMsg*, DWORD) { changeOnce(a); };
        // The first input triggers the change in the middle of a notification; the second shows
        // which listeners remain afterwards.
        FeedShort({Short(0xB0, 7, 1), Short(0xB0, 7, 2)});
        // The listener told first hears both inputs in every case. If both heard two, a is taken,
        // which does no harm because the expectations for the two are then the same.
        RecordingListener* first = a->Values().size() == 2 ? a : b;
        RecordingListener* other = first == a ? b : a;
        EXPECT_EQ((std::vector<DWORD>{1, 2}), first->Values());
        EXPECT_EQ(c.otherHears, other->Values());
        EXPECT_EQ(c.lateHears, late->Values());
        // The callbacks hold references to locals of this pass. They must be cleared before it
        // ends, because a listener can stay on its message while the next case feeds the same
        // controller again.
        a->onHeard = nullptr;
        b->onHeard = nullptr;
        msg->RemoveListener(late);
    }
}

TEST_F(MidiMsgTest, SameInputIdNotifiesOnce)
{
    CMidiMsg* msg = NewMsg(0, [](CMidiMsg& m) { m.SetController(7); });
    RecordingListener* listener = NewListener(msg);
    // Calls the message directly to choose the input id. The second call is ignored because id 41
    // was already handled, although its value differs; neither the listener nor the stored value
    // sees the 2.
    msg->OnShortMsg(41, Short(0xB0, 7, 1));
    msg->OnShortMsg(41, Short(0xB0, 7, 2));
    msg->OnShortMsg(42, Short(0xB0, 7, 3));
    EXPECT_EQ((std::vector<DWORD>{1, 3}), listener->Values());
    EXPECT_EQ(3u, msg->GetValue());
}

TEST_F(MidiMsgTest, ListenersAreToldValueAndMaximum)
{
    CMidiMsg* msg = NewMsg(11);
    RecordingListener* a = NewListener(msg);
    RecordingListener* b = NewListener(msg);
    // Pitch bend carries its low half first: 0x05 + 0x40 * 128 = 8197.
    FeedShort({Short(0xE0, 0x05, 0x40)});
    for (RecordingListener* listener : {a, b}) {
        const std::vector<Heard> heard = listener->HeardAll();
        // ASSERT guards the access to heard[0], and the count of 1 also shows that each listener
        // was told just once.
        ASSERT_EQ(1u, heard.size());
        EXPECT_EQ(msg, heard[0].msg);
        EXPECT_EQ(8197u, heard[0].value);
        EXPECT_EQ(16383u, heard[0].maximum);
    }
}
