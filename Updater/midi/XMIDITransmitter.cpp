/*
 * Builds channel messages in Send, which merges kind and channel into one status byte, while SysEx
 * goes to the port as it is. Send ignores the port's answer, so a failed short message goes
 * unnoticed, but an exception from the port's SendSysEx reaches the caller.
 */
#include "XMIDITransmitter.h"

#include "XMIDIOutDevice.h"

XMIDITransmitter::XMIDITransmitter(XMIDIOutDevice* outPort) : m_outPort(outPort) {}

void XMIDITransmitter::NoteOn(BYTE channel, BYTE note, BYTE velocity) { Send(0x90, channel, note, velocity); }

void XMIDITransmitter::NoteOff(BYTE channel, BYTE note, BYTE) { Send(0x80, channel, note, 0); }

void XMIDITransmitter::ControlChange(BYTE channel, BYTE controller, BYTE value)
{
    Send(0xB0, channel, controller, value);
}

void XMIDITransmitter::PitchBend(BYTE channel, BYTE leastSignificant, BYTE mostSignificant)
{
    Send(0xE0, channel, leastSignificant, mostSignificant);
}

void XMIDITransmitter::ChannelPressure(BYTE channel, BYTE pressure) { Send(0xD0, channel, pressure, 0); }

void XMIDITransmitter::ProgramChange(BYTE channel, BYTE program) { Send(0xC0, channel, program, 0); }

void XMIDITransmitter::PolyPressure(BYTE channel, BYTE note, BYTE pressure) { Send(0xA0, channel, note, pressure); }

// ControlChange does not filter its controller, so 120, 121 or 123 given there still goes out.
void XMIDITransmitter::ResetAllControllers(BYTE) {}
void XMIDITransmitter::AllNotesOff(BYTE) {}
void XMIDITransmitter::AllSoundOff(BYTE) {}

void XMIDITransmitter::SendSysEx(const BYTE* data, DWORD length)
{
    if (m_outPort != nullptr) {
        m_outPort->SendSysEx(data, length);
    }
}

void XMIDITransmitter::Send(BYTE kind, BYTE channel, BYTE data1, BYTE data2)
{
    if (m_outPort != nullptr) {
        // The mask keeps a large channel from altering the kind: 0x90 with channel 0x13 gives
        // 0x93.
        m_outPort->SendShortMessage(static_cast<BYTE>(kind | (channel & 0x0F)), data1, data2);
    }
}
