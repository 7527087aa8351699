#pragma once
// The Glidedeck's short MIDI messages, all on MIDI channel 1: buttons and LEDs
// as polyphonic key pressure, the fader as a controller pair, the encoder as
// pitch bend, and the two mode messages as note-on. The hosts carry a short
// message as one 32-bit word with the status in its lowest byte.

#include <array>
#include <cstdint>

namespace Glidedeck {

// ---- Status bytes ------------------------------------------------------------

constexpr std::uint8_t kStatusKeyPressure = 0xA0;     // buttons in, LEDs out
constexpr std::uint8_t kStatusController = 0xB0;      // fader, zone pairs, controllers 72 and 73
constexpr std::uint8_t kStatusPitchBend = 0xE0;       // encoder
constexpr std::uint8_t kStatusNoteOn = 0x90;          // only for 90 00 64
constexpr std::uint8_t kStatusNoteOnChannel2 = 0x91;  // only for the mode message
constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExEnd = 0xF7;

// ---- One short message ---------------------------------------------------------

struct ShortMessage {
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;

    // Status in bits 0 to 7, first data byte in bits 8 to 15, second in bits
    // 16 to 23, bits 24 to 31 zero: LED 5 on is the word with bytes A0 05 01 00.
    constexpr std::uint32_t Word() const
    {
        return static_cast<std::uint32_t>(status) | static_cast<std::uint32_t>(data1) << 8
               | static_cast<std::uint32_t>(data2) << 16;
    }

    static constexpr ShortMessage FromWord(std::uint32_t word)
    {
        return {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8 & 0xFF),
                static_cast<std::uint8_t>(word >> 16 & 0xFF)};
    }
};

constexpr bool operator==(const ShortMessage& a, const ShortMessage& b)
{
    return a.status == b.status && a.data1 == b.data1 && a.data2 == b.data2;
}
constexpr bool operator!=(const ShortMessage& a, const ShortMessage& b) { return !(a == b); }

// ---- 14-bit values: two data bytes of seven bits, the upper part first ----------

constexpr std::uint16_t kMax14 = 16383;
constexpr int kMsbWeight = 128;  // value = msb x 128 + lsb

constexpr std::uint16_t Join14(std::uint8_t msb, std::uint8_t lsb)
{
    return static_cast<std::uint16_t>((msb & 0x7F) * kMsbWeight + (lsb & 0x7F));
}
constexpr std::uint8_t Msb7(std::uint16_t value) { return static_cast<std::uint8_t>(value >> 7 & 0x7F); }
constexpr std::uint8_t Lsb7(std::uint16_t value) { return static_cast<std::uint8_t>(value & 0x7F); }

// ---- Buttons (surface to host): A0 nn vv -----------------------------------------

namespace Button {
constexpr std::uint8_t kOut = 0;
constexpr std::uint8_t kPunch = 1;
constexpr std::uint8_t kShift = 2;
constexpr std::uint8_t kRewind = 3;
constexpr std::uint8_t kForward = 4;
constexpr std::uint8_t kStop = 5;
constexpr std::uint8_t kPlay = 6;
constexpr std::uint8_t kRecord = 7;
constexpr std::uint8_t kTouch = 8;
constexpr std::uint8_t kWrite = 9;
constexpr std::uint8_t kRead = 10;
constexpr std::uint8_t kMix = 11;
constexpr std::uint8_t kEdit = 12;
constexpr std::uint8_t kTrns = 13;
constexpr std::uint8_t kUndo = 14;
constexpr std::uint8_t kLoop = 15;
constexpr std::uint8_t kRecReady = 16;
constexpr std::uint8_t kSolo = 17;
constexpr std::uint8_t kMute = 18;
constexpr std::uint8_t kLeft = 19;
constexpr std::uint8_t kBank = 20;
constexpr std::uint8_t kRight = 21;
constexpr std::uint8_t kOutput = 22;
constexpr std::uint8_t kOff = 23;
constexpr std::uint8_t kFootswitch = 126;
constexpr std::uint8_t kFaderTouch = 127;  // the fader's touch sensor
constexpr int kCount = 24;                 // the buttons 0 to 23
}  // namespace Button

constexpr std::uint8_t kButtonDown = 0x01;  // also: fader touched
constexpr std::uint8_t kButtonUp = 0x00;    // also: fader released

// ---- LEDs (host to surface): A0 ll vv, numbered apart from the buttons -------------

namespace Led {
constexpr std::uint8_t kRecord = 0;
constexpr std::uint8_t kPlay = 1;
constexpr std::uint8_t kStop = 2;
constexpr std::uint8_t kForward = 3;
constexpr std::uint8_t kRewind = 4;
constexpr std::uint8_t kShift = 5;
constexpr std::uint8_t kPunch = 6;
constexpr std::uint8_t kOut = 7;
constexpr std::uint8_t kLoop = 8;
constexpr std::uint8_t kUndo = 9;
constexpr std::uint8_t kTrns = 10;
constexpr std::uint8_t kEdit = 11;
constexpr std::uint8_t kMix = 12;
constexpr std::uint8_t kRead = 13;
constexpr std::uint8_t kWrite = 14;
constexpr std::uint8_t kTouch = 15;  // the Touch button and the fader touch
constexpr std::uint8_t kOff = 16;
constexpr std::uint8_t kOutput = 17;
constexpr std::uint8_t kRight = 18;
constexpr std::uint8_t kBank = 19;
constexpr std::uint8_t kLeft = 20;
constexpr std::uint8_t kMute = 21;
constexpr std::uint8_t kSolo = 22;
constexpr std::uint8_t kRecReady = 23;
constexpr int kCount = 24;
}  // namespace Led

constexpr std::uint8_t kLedOn = 0x01;
constexpr std::uint8_t kLedOff = 0x00;

constexpr ShortMessage LedMessage(std::uint8_t led, std::uint8_t value) { return {kStatusKeyPressure, led, value}; }

// ---- Fader: B0 00 msb, then B0 20 lsb ------------------------------------------------

constexpr std::uint8_t kFaderMsbController = 0x00;
constexpr std::uint8_t kFaderLsbController = 0x20;

// The fader pair of strip i is controllers i and i + 32; the Glidedeck has
// strip 0 only.
constexpr std::uint8_t FaderMsbController(int strip) { return static_cast<std::uint8_t>(kFaderMsbController + strip); }
constexpr std::uint8_t FaderLsbController(int strip) { return static_cast<std::uint8_t>(kFaderLsbController + strip); }

// The surface reports positions from 0 (bottom) to 16383 (top). The motor
// takes positions on a smaller scale: the Cakewalk plug-in sends 0 to 1037,
// 16383 times its host-to-device taper times kMotorScale, rounded; the
// Steinberg plug-in divides the host's 0 to 16383 by kHostFaderDivisor (0 to 1023).
constexpr float kMotorScale = 0.06328f;
constexpr int kHostFaderDivisor = 16;

// The two controller messages of one position, upper part first.
constexpr std::array<ShortMessage, 2> FaderMessages(std::uint16_t position)
{
    return {{{kStatusController, kFaderMsbController, Msb7(position)},
             {kStatusController, kFaderLsbController, Lsb7(position)}}};
}

// ---- Encoder: E0 ll mm per detent ----------------------------------------------------

// Bit 13 of the value (bit 6 of mm) set: one step down; clear: one step up. No
// other bit is read.

// ---- Mode messages (host to surface); no reply is expected --------------------------

// Sent by the Cakewalk plug-in on connect and repeated by the Steinberg plug-in.
constexpr ShortMessage kModeMessage = {kStatusNoteOnChannel2, 0x00, 0x64};
// Sent once by the Steinberg plug-in at the end of its declaration.
constexpr ShortMessage kEndOfDeclarationMessage = {kStatusNoteOn, 0x00, 0x64};

}  // namespace Glidedeck
