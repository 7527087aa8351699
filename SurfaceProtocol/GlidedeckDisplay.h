#pragma once
// The display's system-exclusive messages (Cakewalk plug-in to surface only):
// the seven-byte header, a command byte, its parameters, then F7.
//   text:                header 10 position characters F7
//   ring:                header 11 mode ring value F7
//   two-character field: header 12 c1-hi c1-lo c2-hi c2-lo F7

#include <array>
#include <cstddef>
#include <cstdint>

#include "GlidedeckMessages.h"

namespace Glidedeck {

constexpr std::array<std::uint8_t, 7> kDisplayHeader = {{kSysExStart, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00}};

constexpr std::uint8_t kDisplayText = 0x10;
constexpr std::uint8_t kDisplayRing = 0x11;
constexpr std::uint8_t kDisplayTwoCharacters = 0x12;

// ---- Text ------------------------------------------------------------------------

// A text message carries exactly as many characters as its field is wide,
// padded with blanks.
constexpr char kDisplayPad = ' ';
constexpr std::size_t kDisplayLineWidth = 40;  // positions 0 to 39

struct DisplayField {
    std::uint8_t position;
    std::uint8_t width;
};

constexpr int kStripNameWidth = 5;
// The last character of a strip name is always a blank, so a name shows at
// most four characters and names stand apart.
constexpr int kStripNameReservedTail = 1;
constexpr int kFineTweakFieldWidth = 10;

// The whole line: the closing text and the query menu.
constexpr DisplayField kWholeLine = {0, static_cast<std::uint8_t>(kDisplayLineWidth)};

// The name of strip i: positions 5 x i to 5 x i + 4.
constexpr DisplayField StripNameField(int strip)
{
    return {static_cast<std::uint8_t>(kStripNameWidth * strip), static_cast<std::uint8_t>(kStripNameWidth)};
}

// Fine-tweak field n (0 to 3): positions 0, 10, 20 and 30.
constexpr DisplayField FineTweakField(int field)
{
    return {static_cast<std::uint8_t>(kFineTweakFieldWidth * field), static_cast<std::uint8_t>(kFineTweakFieldWidth)};
}

// ---- Ring ------------------------------------------------------------------------

// The ring mode byte goes to the surface unchanged; its meaning is the
// surface's. The names say what the Cakewalk plug-in uses each mode for.
constexpr std::uint8_t kRingModeLevel = 0;  // send level and insert parameters
constexpr std::uint8_t kRingModePan = 3;    // pan, and the disabled cases
constexpr std::uint8_t kRingModeMeter = 6;  // meter mode

// ---- Two-character display -----------------------------------------------------

// OR-ed into the first byte when the marker is shown.
constexpr std::uint8_t kTwoCharacterMarker = 0x40;

// Each character split into its upper and lower four bits, upper first.
constexpr std::array<std::uint8_t, 4> TwoCharacterBytes(char first, char second, bool marker)
{
    const auto c1 = static_cast<std::uint8_t>(first);
    const auto c2 = static_cast<std::uint8_t>(second);
    return {{static_cast<std::uint8_t>(c1 >> 4 | (marker ? kTwoCharacterMarker : 0)),
             static_cast<std::uint8_t>(c1 & 0x0F), static_cast<std::uint8_t>(c2 >> 4),
             static_cast<std::uint8_t>(c2 & 0x0F)}};
}

// ---- Framing: the bytes a message puts before its parameters ------------------

namespace detail {
// `head` followed by the bytes of `tail`.
template <std::size_t N, class... Bytes>
constexpr std::array<std::uint8_t, N + sizeof...(Bytes)> Append(const std::array<std::uint8_t, N>& head, Bytes... tail)
{
    std::array<std::uint8_t, N + sizeof...(Bytes)> bytes{};
    for (std::size_t i = 0; i < N; ++i) {
        bytes[i] = head[i];
    }
    const std::uint8_t rest[] = {static_cast<std::uint8_t>(tail)...};
    for (std::size_t i = 0; i < sizeof...(Bytes); ++i) {
        bytes[N + i] = rest[i];
    }
    return bytes;
}
}  // namespace detail

// Header and command.
constexpr std::array<std::uint8_t, 8> DisplayPrefix(std::uint8_t command)
{
    return detail::Append(kDisplayHeader, command);
}

// Header, text command and position; the characters and F7 follow.
constexpr std::array<std::uint8_t, 9> TextPrefix(std::uint8_t position)
{
    return detail::Append(DisplayPrefix(kDisplayText), position);
}

// Header, ring command, mode and ring index; the value and F7 follow.
constexpr std::array<std::uint8_t, 10> RingPrefix(std::uint8_t mode, std::uint8_t ring)
{
    return detail::Append(DisplayPrefix(kDisplayRing), mode, ring);
}

// Every display message ends with this one byte.
constexpr std::array<std::uint8_t, 1> kDisplayTrailer = {{kSysExEnd}};

}  // namespace Glidedeck
