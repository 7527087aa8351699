#pragma once
// Status bytes of the channel messages, for the first channel: the low nibble
// carries the channel.

#include <windows.h>

constexpr BYTE kNoteOffStatus = 0x80;
constexpr BYTE kNoteOnStatus = 0x90;
constexpr BYTE kKeyPressureStatus = 0xA0;
constexpr BYTE kControlChangeStatus = 0xB0;
constexpr BYTE kChannelPressureStatus = 0xD0;
constexpr BYTE kPitchBendStatus = 0xE0;
