#pragma once

#include "XMIDIClock.h"
#include "XHandle.h"
#include "XMIDIHeaderQueue.h"
#include "XMIDIHeaders.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>

// One MIDI output port. SysEx messages are sent from the caller's bytes
// without a copy; a thread of the port's own releases each message's record
// when the port reports it finished.
class XMIDIOutDevice {
public:
    // SendShortMessage's answer when nothing was sent.
    static constexpr DWORD kSendFailed = 0x80000001;
    // How long Close waits for SysEx messages still being sent.
    static constexpr DWORD kCloseWaitMs = 1000;

    // The port index is not used: Open names the port.
    explicit XMIDIOutDevice(UINT portIndex, XMIDIClock& clock = XMIDISystemClock());
    ~XMIDIOutDevice();

    XMIDIOutDevice(const XMIDIOutDevice&) = delete;
    XMIDIOutDevice& operator=(const XMIDIOutDevice&) = delete;

    // Closes the port if open, then opens output port portIndex.
    void Open(UINT portIndex);
    // Lets the messages already handed to the port reach the device (within
    // kCloseWaitMs; the port is reset only when some are still in flight),
    // then closes the port. Raises XMIDIOutException when the system refuses
    // to close it: the port may then still call back into this object, so
    // its owner must keep the object alive.
    void Close();
    // 0 when sent, kSendFailed when the port is closed or the system refused.
    DWORD SendShortMessage(BYTE status, BYTE data1, BYTE data2);
    // Does nothing when the port is closed. The bytes must stay unchanged
    // until the port has finished with them.
    void SendSysEx(const BYTE* data, DWORD length);

    bool IsOpen() const { return m_open; }

private:
    static void CALLBACK MidiOutProc(HDRVR port, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
    static DWORD WINAPI HeaderThreadProc(LPVOID device);

    HMIDIOUT m_handle = nullptr;
    XHandle m_event;
    XHandle m_headerThread;
    XMIDIHeaderQueue<XMIDIOutHeader> m_headers;
    std::atomic<bool> m_open{false};
    XMIDIClock& m_clock;
};
