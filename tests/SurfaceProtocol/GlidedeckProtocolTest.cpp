// The protocol's helpers against literal bytes: short-message words, fader
// pairs, display framing and fields, and the zone pairs' port values.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GlidedeckProtocol.h"

namespace {

using namespace Glidedeck;
using Bytes = std::vector<std::uint8_t>;

// Vectors of bytes let arrays of different lengths be compared, and a failed check prints their
// contents.
template <std::size_t N>
Bytes BytesOf(const std::array<std::uint8_t, N>& array)
{
    return Bytes(array.begin(), array.end());
}

std::vector<std::uint32_t> WordsOf(const std::array<ShortMessage, 2>& pair) { return {pair[0].Word(), pair[1].Word()}; }

TEST(GlidedeckProtocol, ShortMessagesTravelAsOneWordStatusFirst)
{
    // The status is the lowest byte and the two data bytes follow above it: 0x000105A0 is A0, 05,
    // 01. Off differs only in the third byte, 00 for 01.
    EXPECT_EQ(LedMessage(Led::kShift, kLedOn).Word(), 0x000105A0u);
    EXPECT_EQ(LedMessage(Led::kShift, kLedOff).Word(), 0x000005A0u);
    EXPECT_EQ(kModeMessage.Word(), 0x00640091u);
    EXPECT_EQ(kEndOfDeclarationMessage.Word(), 0x00640090u);

    const ShortMessage back = ShortMessage::FromWord(0xFF0105A0u);  // the top byte is not part of the message
    EXPECT_EQ(back, LedMessage(Led::kShift, kLedOn));
}

TEST(GlidedeckProtocol, FaderPositionsTravelAsAControllerPairUpperPartFirst)
{
    // 1037 is 8 * 128 + 13, so the upper part is 08 on controller 00 and the lower 0D on
    // controller 20, both under status B0. The limits 0 and 16383 give 00 00 and 7F 7F.
    EXPECT_EQ(WordsOf(FaderMessages(1037)), (std::vector<std::uint32_t>{0x000800B0u, 0x000D20B0u}));
    EXPECT_EQ(WordsOf(FaderMessages(0)), (std::vector<std::uint32_t>{0x000000B0u, 0x000020B0u}));
    EXPECT_EQ(WordsOf(FaderMessages(16383)), (std::vector<std::uint32_t>{0x007F00B0u, 0x007F20B0u}));
    EXPECT_EQ(Join14(0x08, 0x0D), 1037);

    // Strip i's pair is controllers i and i + 32: 00 and 20 for strip 0.
    EXPECT_EQ(FaderMsbController(0), 0x00);
    EXPECT_EQ(FaderLsbController(0), 0x20);
    EXPECT_EQ(FaderMsbController(3), 0x03);
    EXPECT_EQ(FaderLsbController(3), 0x23);
}

TEST(GlidedeckProtocol, DisplayMessagesAreFramedByHeaderCommandAndF7)
{
    const Bytes header = {0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00};
    EXPECT_EQ(BytesOf(kDisplayHeader), header);
    EXPECT_EQ(BytesOf(kDisplayTrailer), Bytes{0xF7});

    // The closing text and a strip name are text messages at their positions.
    EXPECT_EQ(BytesOf(TextPrefix(kWholeLine.position)), (Bytes{0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x10, 0x00}));
    // Strip names lie five positions apart, so strip 3 starts at 15, or 0x0F, and strip 7 at 35.
    // The fine tweak fields lie ten apart.
    EXPECT_EQ(BytesOf(TextPrefix(StripNameField(3).position)),
              (Bytes{0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x10, 0x0F}));
    EXPECT_EQ(BytesOf(RingPrefix(kRingModeMeter, 2)),
              (Bytes{0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x11, 0x06, 0x02}));
    EXPECT_EQ(BytesOf(DisplayPrefix(kDisplayTwoCharacters)), (Bytes{0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x12}));

    const std::uint8_t fineTweakPositions[] = {0, 10, 20, 30};
    for (int field = 0; field < 4; ++field) {
        EXPECT_EQ(FineTweakField(field).position, fineTweakPositions[field]);
    }
    EXPECT_EQ(StripNameField(7).position, 35);
}

TEST(GlidedeckProtocol, TwoCharactersAreSentAsFourNibblesWithTheMarkerInTheFirst)
{
    // P is 0x50 and N is 0x4E, which gives 05 00 04 0E. The marker adds 0x40 to the first nibble's
    // byte only, making it 45.
    EXPECT_EQ(BytesOf(TwoCharacterBytes('P', 'N', true)), (Bytes{0x45, 0x00, 0x04, 0x0E}));
    EXPECT_EQ(BytesOf(TwoCharacterBytes('P', 'N', false)), (Bytes{0x05, 0x00, 0x04, 0x0E}));
    EXPECT_EQ(BytesOf(TwoCharacterBytes('E', 'F', false)), (Bytes{0x04, 0x05, 0x04, 0x06}));
    EXPECT_EQ(BytesOf(TwoCharacterBytes(' ', ' ', false)), (Bytes{0x02, 0x00, 0x02, 0x00}));
}

TEST(GlidedeckProtocol, ZonePortValuesAreTheSwitchOrIndicatorWithBit6ForDown)
{
    // Bit 6 is 0x40, so switch 5 down is 0x45 and switch 3 up stays 0x03.
    EXPECT_EQ(SwitchDown(5), 0x45);
    EXPECT_EQ(SwitchUp(3), 0x03);
    EXPECT_EQ(IndicatorOn(1), PositionPort::kQueryCurrent);
    EXPECT_EQ(BankZonePort::RecReadyFunction(2), 0x46);
    EXPECT_EQ(SwitchFunctionZonePort::ZoneSwitchFunction(3), 0x43);
    // The zone stands above the seven bits of the port value: 3 * 128 + 0x51 is 465.
    EXPECT_EQ(ZonePortValue(3, PositionPort::kQueryAvailable), 3 * 128 + 0x51);
}

}  // namespace
