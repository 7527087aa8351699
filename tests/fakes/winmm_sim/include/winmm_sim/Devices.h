#pragma once

// The devices at the far end of the simulated ports: the Glidedeck in normal
// mode and its boot loader in update mode, each attached to one input and one
// output port. A device gets what the program sends on the output port (when
// the message reaches the wire) and answers on the input port, which delivers
// only while the program has it open and started.
//
// Update-protocol messages open with the maker header: F0, the maker's
// three-byte MIDI manufacturer ID, 02, 02.

#include "winmm_sim/Simulation.h"

#include <functional>
#include <string>
#include <vector>

namespace winmm_sim {

// The maker's MIDI manufacturer ID.
extern const BYTE kMakerId[3];
// F0, kMakerId, 02, 02.
std::vector<BYTE> MakerHeader();

// How devices wait before a late answer: the test's clock, or (when none is
// set) the driver thread's real time under threaded delivery. A late answer
// under synchronous delivery without a scheduler is a violation.
using Scheduler = std::function<void(DWORD delayMs, std::function<void()> work)>;
void SetScheduler(Scheduler scheduler);

// The standard Identity Reply of a surface with this maker ID: F0 7E 7F 06 02,
// ID, family 00 01, model 00 01, the revision's characters (four for a real
// surface, e.g. "1.35"), F7.
std::vector<BYTE> IdentityReply(const std::string& revision);

// The surface in normal mode: answers the Identity Request (F0 7E <any
// device> 06 01 F7) with `reply` after delayMs, or not at all when reply is
// empty. Everything else it ignores.
void AttachSurface(UINT inPort, UINT outPort, std::vector<BYTE> reply, DWORD delayMs = 0);

// The boot loader in update mode, speaking the AVR109 commands in SysEx:
// after the header one command letter and its arguments, then F7.
//   "e"  chip erase: every flash byte becomes FF
//   "A"  set word address: high & 7F, low & 7F, flags (bit 0: bit 7 of high,
//        bit 1: bit 7 of low)
//   "c"  latch the low byte of a word: value & 7F, bit 7 (00 or 01)
//   "C"  high byte: stores the word at the address's place in the page
//        buffer, then advances the address by one word
//   "m"  write the page buffer to the page of the address; the buffer becomes
//        FF again
//   "L"  leave programming mode
//   "x"  the LED command
// Each is answered with the header, 0D ("\r"), F7; a command it cannot carry
// out with the header, 3F ("?"), F7. Messages without the header are ignored.
// The flash has 256 pages of 128 bytes (64 words), all FF at start.
void AttachBootLoader(UINT inPort, UINT outPort);

// A port pair that loops back (a cable from the output to the input, or a
// driver's soft thru): every message that reaches the far end of outPort
// comes back at once, unchanged, on inPort.
void AttachEcho(UINT inPort, UINT outPort);

constexpr std::size_t kFlashPageBytes = 128;
constexpr std::size_t kFlashPages = 256;

struct BootLoaderState {
    std::vector<BYTE> flash;
    std::size_t received = 0;         // SysEx messages that reached it
    std::string commands;             // each one's command letter, in order; '-' for one without the header
    std::vector<std::string> errors;  // commands it could not carry out, and why
    bool left = false;                // "L" received
};
BootLoaderState BootLoader(UINT outPort);

// Scripted faults of the boot loader on outPort, by the number of the
// message (counting every SysEx that reached it, from 0). The message is
// still carried out.
void DropAck(UINT outPort, std::size_t message);
void DelayAck(UINT outPort, std::size_t message, DWORD delayMs);
// Answers `reply` instead of the acknowledgement.
void ReplaceAck(UINT outPort, std::size_t message, std::vector<BYTE> reply);
// From that message on it neither carries out nor answers anything.
void FallSilent(UINT outPort, std::size_t fromMessage);

// The device on this port pair is unplugged: both ports vanish from the port
// lists (the ports after them move down one index, as the system renumbers
// them) and the device gets and answers nothing more (its state can still be
// read). On a handle that is still open, the
// calls that need the device (prepare, add buffer, start, send) fail with
// MMSYSERR_NODRIVER and pending output never finishes; stop, reset,
// unprepare and close still work, so the program can clean up.
void Unplug(UINT inPort, UINT outPort);

}  // namespace winmm_sim
