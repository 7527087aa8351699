#pragma once

#include "XMIDIClock.h"
#include "XHandle.h"
#include "XMIDIHeaderQueue.h"
#include "XMIDIHeaders.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <memory>
#include <mutex>

class XMIDIReceiver;

// One MIDI input port. While recording it keeps three SysEx buffers with the
// port and hands every message to its receiver on the system's MIDI callback
// thread; a SysEx message longer than one buffer arrives in pieces.
class XMIDIInDevice {
public:
    enum State { kClosed = 0, kOpen = 1, kRecording = 2 };

    static constexpr DWORD kSysExBufferSize = 256;
    static constexpr int kSysExBufferCount = 3;
    // How long stopping waits for the port to hand back its buffers.
    static constexpr DWORD kStopWaitMs = 1000;

    // The port index is not used: Open names the port.
    XMIDIInDevice(UINT portIndex, XMIDIReceiver* receiver, XMIDIClock& clock = XMIDISystemClock());
    ~XMIDIInDevice();

    XMIDIInDevice(const XMIDIInDevice&) = delete;
    XMIDIInDevice& operator=(const XMIDIInDevice&) = delete;

    // Closes whatever was open, then opens input port portIndex.
    void Open(UINT portIndex);
    // Stops recording, then closes the port. Raises XMIDIInException and
    // stays open when the system refuses to close it: the port may then still
    // call back into this object, so its owner must keep the object alive.
    void Close();
    // Only from the open state.
    void StartRecording();
    // Only while recording.
    void StopRecording();
    // Gives the port one more SysEx buffer; the device never owns it.
    void AddSysExBuffer(BYTE* buffer, DWORD size);

    State GetState() const { return m_state; }

private:
    static void CALLBACK MidiInProc(HDRVR port, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

    void OnBufferReturned(MIDIHDR* header, DWORD time, bool isError);
    void TakeBackBuffers();

    HMIDIIN m_handle = nullptr;
    XHandle m_event;
    XMIDIReceiver* const m_receiver;
    XMIDIHeaderQueue<XMIDIInHeader> m_headers;
    std::unique_ptr<BYTE[]> m_buffers;
    std::atomic<State> m_state{kClosed};
    XMIDIClock& m_clock;

    // Orders the callback's hand-back of a buffer against the end of
    // recording, and counts the buffers the port holds or the callback is
    // still working on.
    std::mutex m_bufferLock;
    int m_buffersOut = 0;
};
