#pragma once

#include <windows.h>

class XMIDIOutDevice;

// Sends channel messages and SysEx through an output port that it does not
// own. With no port every operation does nothing. The channel's low four bits
// pick the channel.
class XMIDITransmitter {
public:
    explicit XMIDITransmitter(XMIDIOutDevice* outPort = nullptr);
    virtual ~XMIDITransmitter() = default;

    void SetOutPort(XMIDIOutDevice* outPort) { m_outPort = outPort; }
    XMIDIOutDevice* GetOutPort() const { return m_outPort; }

    virtual void NoteOn(BYTE channel, BYTE note, BYTE velocity);
    // Always sends velocity 0.
    virtual void NoteOff(BYTE channel, BYTE note, BYTE velocity);
    virtual void ControlChange(BYTE channel, BYTE controller, BYTE value);
    virtual void PitchBend(BYTE channel, BYTE leastSignificant, BYTE mostSignificant);
    virtual void ChannelPressure(BYTE channel, BYTE pressure);
    virtual void ProgramChange(BYTE channel, BYTE program);
    virtual void PolyPressure(BYTE channel, BYTE note, BYTE pressure);
    // The channel-mode messages are not sent by this system.
    virtual void ResetAllControllers(BYTE channel);
    virtual void AllNotesOff(BYTE channel);
    virtual void AllSoundOff(BYTE channel);
    // The bytes are not copied: they must stay unchanged until the port has
    // sent them.
    virtual void SendSysEx(const BYTE* data, DWORD length);

private:
    void Send(BYTE kind, BYTE channel, BYTE data1, BYTE data2);

    XMIDIOutDevice* m_outPort;
};
