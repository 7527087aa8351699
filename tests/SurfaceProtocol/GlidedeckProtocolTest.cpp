// The protocol's helpers against literal bytes: short-message words, buttons
// and their LEDs, fader pairs, the encoder's direction, display framing and
// the zone pairs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GlidedeckProtocol.h"

namespace {

using namespace Glidedeck;
using Bytes = std::vector<std::uint8_t>;

template <std::size_t N>
Bytes BytesOf(const std::array<std::uint8_t, N>& array)
{
    return Bytes(array.begin(), array.end());
}

std::vector<std::uint32_t> WordsOf(const std::array<ShortMessage, 2>& pair) { return {pair[0].Word(), pair[1].Word()}; }

TEST(GlidedeckProtocol, ShortMessagesTravelAsOneWordStatusFirst)
{
    EXPECT_EQ(LedMessage(Led::kShift, kLedOn).Word(), 0x000105A0u);
    EXPECT_EQ(LedMessage(Led::kShift, kLedOff).Word(), 0x000005A0u);
    EXPECT_EQ(kModeMessage.Word(), 0x00640091u);
    EXPECT_EQ(kEndOfDeclarationMessage.Word(), 0x00640090u);
    EXPECT_EQ(ButtonMessage(Button::kFaderTouch, kButtonDown).Word(), 0x00017FA0u);

    const ShortMessage back = ShortMessage::FromWord(0xFF0105A0u);  // the top byte is not part of the message
    EXPECT_EQ(back, LedMessage(Led::kShift, kLedOn));
}

TEST(GlidedeckProtocol, EveryButtonHasItsNameAndLed)
{
    struct Row {
        std::uint8_t button;
        const char* name;
        std::uint8_t led;
    };
    const Row rows[] = {
        {0, "Out", 7},           {1, "Punch", 6},      {2, "Shift", 5},    {3, "Rewind", 4}, {4, "Forward", 3},
        {5, "Stop", 2},          {6, "Play", 1},       {7, "Record", 0},   {8, "Touch", 15}, {9, "Write", 14},
        {10, "Read", 13},        {11, "Mix", 12},      {12, "Edit", 11},   {13, "Trns", 10}, {14, "Undo", 9},
        {15, "Loop", 8},         {16, "RecReady", 23}, {17, "Solo", 22},   {18, "Mute", 21}, {19, "Left", 20},
        {20, "Bank", 19},        {21, "Right", 18},    {22, "Output", 17}, {23, "Off", 16},  {126, "FS", 0},
        {127, "FaderTouch", 15},
    };
    ASSERT_EQ(kButtons.size(), std::size(rows));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ButtonInfo* info = FindButton(row.button);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->name, row.name);
        EXPECT_EQ(info->led, row.led);
    }
    EXPECT_EQ(FindButton(24), nullptr);
    EXPECT_EQ(FindButton(125), nullptr);
}

TEST(GlidedeckProtocol, FaderPositionsTravelAsAControllerPairUpperPartFirst)
{
    EXPECT_EQ(WordsOf(FaderMessages(1037)), (std::vector<std::uint32_t>{0x000800B0u, 0x000D20B0u}));
    EXPECT_EQ(WordsOf(FaderMessages(0)), (std::vector<std::uint32_t>{0x000000B0u, 0x000020B0u}));
    EXPECT_EQ(WordsOf(FaderMessages(kFaderTop)), (std::vector<std::uint32_t>{0x007F00B0u, 0x007F20B0u}));
    EXPECT_EQ(Join14(0x08, 0x0D), 1037);

    // Host value 1.0 reaches the motor as 1037, 0.0 as 0.
    EXPECT_EQ(MotorPosition(1.0f * kMotorScale), kMotorTop);
    EXPECT_EQ(MotorPosition(0.0f), 0);
    EXPECT_EQ(kFaderTop / kHostFaderDivisor, 1023);

    // Strip i's pair is controllers i and i + 32: 00 and 20 for strip 0.
    EXPECT_EQ(FaderMsbController(0), 0x00);
    EXPECT_EQ(FaderLsbController(0), 0x20);
    EXPECT_EQ(FaderMsbController(3), 0x03);
    EXPECT_EQ(FaderLsbController(3), 0x23);
}

TEST(GlidedeckProtocol, EncoderDirectionIsBit13OfThePitchBendValue)
{
    struct Case {
        const char* name;
        std::uint8_t lsb;
        std::uint8_t msb;
        EncoderDirection direction;
    };
    const Case cases[] = {
        {"E0 00 40", 0x00, 0x40, EncoderDirection::kDown}, {"E0 7F 7F", 0x7F, 0x7F, EncoderDirection::kDown},
        {"E0 01 40", 0x01, 0x40, EncoderDirection::kDown}, {"E0 00 00", 0x00, 0x00, EncoderDirection::kUp},
        {"E0 7F 3F", 0x7F, 0x3F, EncoderDirection::kUp},   {"E0 01 00", 0x01, 0x00, EncoderDirection::kUp},
        {"E0 00 20", 0x00, 0x20, EncoderDirection::kUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncoderStep(c.lsb, c.msb), c.direction);
        EXPECT_EQ(EncoderStep(Join14(c.msb, c.lsb)), c.direction);
    }
}

TEST(GlidedeckProtocol, DisplayMessagesAreFramedByHeaderCommandAndF7)
{
    const Bytes header = {0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00};
    EXPECT_EQ(BytesOf(kDisplayHeader), header);
    EXPECT_EQ(BytesOf(kDisplayTrailer), Bytes{0xF7});

    // The closing text and a strip name are text messages at their positions.
    EXPECT_EQ(BytesOf(TextPrefix(kWholeLine.position)), (Bytes{0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x10, 0x00}));
    EXPECT_EQ(BytesOf(TextPrefix(StripNameField(3).position)),
              (Bytes{0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x10, 0x0F}));
    EXPECT_EQ(BytesOf(RingPrefix(kRingModeMeter, 2)),
              (Bytes{0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x11, 0x06, 0x02}));
    EXPECT_EQ(BytesOf(DisplayPrefix(kDisplayTwoCharacters)), (Bytes{0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x12}));

    EXPECT_EQ(TextMessageLength(kWholeLine.width), 50u);
    EXPECT_EQ(TextMessageLength(StripNameField(0).width), 15u);
    EXPECT_EQ(TextMessageLength(FineTweakField(0).width), 20u);
    EXPECT_EQ(kRingMessageLength, 12u);
    EXPECT_EQ(kTwoCharacterMessageLength, 13u);

    const std::uint8_t fineTweakPositions[] = {0, 10, 20, 30};
    for (int field = 0; field < kFineTweakFieldCount; ++field) {
        EXPECT_EQ(FineTweakField(field).position, fineTweakPositions[field]);
    }
    EXPECT_EQ(StripNameField(7).position, 35);
}

TEST(GlidedeckProtocol, TwoCharactersAreSentAsFourNibblesWithTheMarkerInTheFirst)
{
    EXPECT_EQ(BytesOf(TwoCharacterBytes('P', 'N', true)), (Bytes{0x45, 0x00, 0x04, 0x0E}));
    EXPECT_EQ(BytesOf(TwoCharacterBytes('P', 'N', false)), (Bytes{0x05, 0x00, 0x04, 0x0E}));
    EXPECT_EQ(BytesOf(TwoCharacterBytes('E', 'F', false)), (Bytes{0x04, 0x05, 0x04, 0x06}));
    EXPECT_EQ(BytesOf(TwoCharacterBytes(' ', ' ', false)), (Bytes{0x02, 0x00, 0x02, 0x00}));
}

TEST(GlidedeckProtocol, ZonePairsSelectTheZoneThenCarryThePortValue)
{
    EXPECT_EQ(WordsOf(ZoneSwitchMessages(Zone::kShift, ShiftZonePort::kShiftHeld)),
              (std::vector<std::uint32_t>{0x00080FB0u, 0x00402FB0u}));
    EXPECT_EQ(WordsOf(ZoneIndicatorMessages(Zone::Strip(2), StripPort::kZoneSwitchOn)),
              (std::vector<std::uint32_t>{0x00020CB0u, 0x00442CB0u}));
    EXPECT_EQ(SwitchDown(5), 0x45);
    EXPECT_EQ(SwitchUp(3), 0x03);
    EXPECT_EQ(IndicatorOn(1), PositionPort::kQueryCurrent);
    EXPECT_EQ(BankZonePort::RecReadyFunction(2), 0x46);
    EXPECT_EQ(SwitchFunctionZonePort::ZoneSwitchFunction(3), 0x43);
    EXPECT_EQ(ZonePortValue(3, PositionPort::kQueryAvailable), 3 * 128 + 0x51);
}

}  // namespace
