/*
 * Turns raw status and data bytes into handler calls. ReceiveShortMessage separates kind from
 * channel, OnShortMessage picks the handler, and ReceiveLongMessage goes straight to OnSysEx.
 * Nothing is remembered between calls, so each short message must bring its own status byte. A
 * subclass that overrides OnShortMessage gets the short messages first and must call this version
 * if the per-kind handlers are still to run.
 */
#include "XMIDIReceiver.h"

namespace {

// Controller numbers of the channel-mode messages that get calls of their own.
constexpr BYTE kAllSoundOff = 120;
constexpr BYTE kResetAllControllers = 121;
constexpr BYTE kAllNotesOff = 123;

}  // namespace

void XMIDIReceiver::OnError(DWORD, DWORD) {}
void XMIDIReceiver::OnLongError(const BYTE*, DWORD, DWORD) {}
void XMIDIReceiver::OnNoteOn(BYTE, BYTE, BYTE, DWORD) {}
void XMIDIReceiver::OnNoteOff(BYTE, BYTE, BYTE, DWORD) {}
void XMIDIReceiver::OnControlChange(BYTE, BYTE, BYTE, DWORD) {}
void XMIDIReceiver::OnPitchBend(BYTE, BYTE, BYTE, DWORD) {}
void XMIDIReceiver::OnChannelPressure(BYTE, BYTE, DWORD) {}
void XMIDIReceiver::OnProgramChange(BYTE, BYTE) {}
void XMIDIReceiver::OnPolyPressure(BYTE, BYTE, BYTE, DWORD) {}
void XMIDIReceiver::OnResetAllControllers(BYTE) {}
void XMIDIReceiver::OnAllNotesOff(BYTE) {}
void XMIDIReceiver::OnAllSoundOff(BYTE) {}
void XMIDIReceiver::OnSysEx(const BYTE*, DWORD) {}
void XMIDIReceiver::OnQuarterFrame(BYTE, BYTE, DWORD) {}

void XMIDIReceiver::OnShortMessage(BYTE kind, BYTE channel, BYTE data1, BYTE data2, DWORD time)
{
    switch (kind) {
    case 0x80: OnNoteOff(channel, data1, data2, time); break;
    case 0x90:
        // A note-on with velocity 0 is how running status spells note-off.
        if (data2 != 0) {
            OnNoteOn(channel, data1, data2, time);
        } else {
            OnNoteOff(channel, data1, 0, time);
        }
        break;
    case 0xA0: OnPolyPressure(channel, data1, data2, time); break;
    case 0xB0:
        // Controllers 120, 121 and 123 lose their value and time stamp here; other numbers, 122
        // and 124 to 127 included, arrive as ordinary control changes.
        switch (data1) {
        case kAllSoundOff: OnAllSoundOff(channel); break;
        case kResetAllControllers: OnResetAllControllers(channel); break;
        case kAllNotesOff: OnAllNotesOff(channel); break;
        default: OnControlChange(channel, data1, data2, time); break;
        }
        break;
    case 0xC0: OnProgramChange(channel, data1); break;
    case 0xD0: OnChannelPressure(channel, data1, time); break;
    case 0xE0: OnPitchBend(channel, data1, data2, time); break;
    // One data byte carries two fields: 0x35 gives message type 3 and value 5.
    case 0xF1: OnQuarterFrame(static_cast<BYTE>(data1 >> 4), static_cast<BYTE>(data1 & 0x0F), time); break;
    // Other system messages, such as timing clock (F8), are dropped.
    default: break;
    }
}

void XMIDIReceiver::ReceiveShortMessage(BYTE status, BYTE data1, BYTE data2, DWORD time)
{
    // Status 0x93 gives channel 3 and kind 0x90. For a system message these bits belong to the
    // kind, so the channel means nothing.
    const BYTE channel = status & 0x0F;
    // System messages (F0 and up) have no channel: the status is the kind.
    const BYTE kind = status < 0xF0 ? static_cast<BYTE>(status & 0xF0) : status;
    OnShortMessage(kind, channel, data1, data2, time);
}

void XMIDIReceiver::ReceiveLongMessage(const BYTE* data, DWORD length, DWORD) { OnSysEx(data, length); }
