#pragma once

#include <windows.h>

// What an input port delivers to. Each short message is split into its kind
// and channel and handed to one operation per kind; every operation does
// nothing unless a subclass overrides it. The operations run on the system's
// MIDI callback thread. Channels are 0 to 15, time stamps in milliseconds.
class XMIDIReceiver {
public:
    virtual ~XMIDIReceiver() = default;

    virtual void OnError(DWORD message, DWORD time);
    virtual void OnLongError(const BYTE* data, DWORD length, DWORD time);
    virtual void OnShortMessage(BYTE kind, BYTE channel, BYTE data1, BYTE data2, DWORD time);
    virtual void OnNoteOn(BYTE channel, BYTE note, BYTE velocity, DWORD time);
    virtual void OnNoteOff(BYTE channel, BYTE note, BYTE velocity, DWORD time);
    virtual void OnControlChange(BYTE channel, BYTE controller, BYTE value, DWORD time);
    virtual void OnPitchBend(BYTE channel, BYTE leastSignificant, BYTE mostSignificant, DWORD time);
    virtual void OnChannelPressure(BYTE channel, BYTE pressure, DWORD time);
    virtual void OnProgramChange(BYTE channel, BYTE program);
    virtual void OnPolyPressure(BYTE channel, BYTE note, BYTE pressure, DWORD time);
    virtual void OnResetAllControllers(BYTE channel);
    virtual void OnAllNotesOff(BYTE channel);
    virtual void OnAllSoundOff(BYTE channel);
    virtual void OnSysEx(const BYTE* data, DWORD length);
    virtual void OnQuarterFrame(BYTE messageType, BYTE value, DWORD time);

    // Entries for the input port's callback.
    void ReceiveShortMessage(BYTE status, BYTE data1, BYTE data2, DWORD time);
    void ReceiveLongMessage(const BYTE* data, DWORD length, DWORD time);
};
