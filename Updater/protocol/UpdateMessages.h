#pragma once

#include <windows.h>

#include <array>
#include <cstddef>

// The update protocol's messages (SysEx). Every message to the boot loader
// and every acknowledgement opens with the maker header; the command letters
// are those of Atmel's AVR109 boot-loader protocol. The message bytes are
// never copied by the output port, so every message sent is kept in storage
// that does not change while the port may still be sending it.

namespace UpdateProtocol {

// The maker's three-byte MIDI manufacturer ID.
inline constexpr BYTE kMakerId[] = {0x00, 0x20, 0x3C};
// F0, the maker ID, 02, 02.
inline constexpr std::array<BYTE, 6> kMakerHeader = {0xF0, kMakerId[0], kMakerId[1], kMakerId[2], 0x02, 0x02};

// The MIDI standard Universal Non-Real-Time Identity Request, to any device.
inline constexpr std::array<BYTE, 6> kIdentityRequest = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
// The firmware revision this updater brings, at bytes 12 to 15 of the
// surface's Identity Reply.
inline constexpr std::array<BYTE, 4> kCurrentRevision = {'1', '.', '3', '5'};
inline constexpr std::size_t kRevisionOffset = 12;

// A command without arguments: the header, the command letter, F7.
constexpr std::array<BYTE, 8> MakerCommand(char letter)
{
    return {kMakerHeader[0], kMakerHeader[1], kMakerHeader[2],           kMakerHeader[3],
            kMakerHeader[4], kMakerHeader[5], static_cast<BYTE>(letter), 0xF7};
}
// The LED command: a boot loader acknowledges it, the surface in normal mode
// does not.
inline constexpr std::array<BYTE, 8> kUpdateModeProbe = MakerCommand('x');
inline constexpr std::array<BYTE, 8> kErase = MakerCommand('e');
inline constexpr std::array<BYTE, 8> kPageWrite = MakerCommand('m');
inline constexpr std::array<BYTE, 8> kLeave = MakerCommand('L');

// A flash page of the surface: 128 bytes, 64 words.
inline constexpr int kPageBytes = 128;
inline constexpr int kWordsPerPage = kPageBytes / 2;
// The most pages an image may fill.
inline constexpr int kMaxPages = 143;

// Loads one image byte into the boot loader's page buffer: "c" for a byte at
// an even image offset (a word's low byte), "C" for an odd one; the value's
// low seven bits and its bit 7 travel as two data bytes. The message comes
// from a constant table of all 512 such messages.
inline constexpr std::size_t kDataByteLength = 10;
const BYTE* DataByteMessage(bool oddOffset, BYTE value);

// Sets the boot loader's word address: high & 7F, low & 7F, and a flags byte
// carrying bit 7 of high (bit 0) and of low (bit 1).
inline constexpr std::size_t kSetAddressLength = 11;
void BuildSetAddress(BYTE high, BYTE low, BYTE (&message)[kSetAddressLength]);

}  // namespace UpdateProtocol
