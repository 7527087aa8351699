#include "XMIDIOutDevice.h"

#include "XMIDIExceptions.h"

#include <type_traits>

namespace {

bool IsDone(const XMIDIOutHeader& header) { return header.IsDone(); }

}  // namespace

XMIDIOutDevice::XMIDIOutDevice(UINT, XMIDIClock& clock)
    : m_event(CreateEventA(nullptr, FALSE, FALSE, nullptr)), m_clock(clock)
{
    if (!m_event) {
        throw XMIDIOutEventFailure();
    }
}

XMIDIOutDevice::~XMIDIOutDevice()
{
    try {
        Close();
    } catch (const std::exception&) {
        // Nothing more can be done about a port that will not close.
    }
}

void XMIDIOutDevice::Open(UINT portIndex)
{
    static_assert(std::is_same<decltype(&MidiOutProc), LPMIDICALLBACK>::value,
                  "MidiOutProc must have the system's MIDI callback type and calling convention");
    static_assert(std::is_same<decltype(&HeaderThreadProc), LPTHREAD_START_ROUTINE>::value,
                  "HeaderThreadProc must have the system's thread procedure type and calling convention");
    if (m_open) {
        Close();
    }
    HMIDIOUT handle = nullptr;
    const MMRESULT result = midiOutOpen(&handle, portIndex, reinterpret_cast<DWORD_PTR>(&MidiOutProc),
                                        reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    if (result != MMSYSERR_NOERROR) {
        throw XMIDIOutException(result);
    }
    m_handle = handle;
    // A wake left over from the last close must not count as a completion.
    ResetEvent(m_event.Get());
    m_open = true;
    m_headerThread.Reset(CreateThread(nullptr, 0, &HeaderThreadProc, this, 0, nullptr));
    if (!m_headerThread) {
        m_open = false;
        midiOutClose(m_handle);
        m_handle = nullptr;
        throw XMIDIOutMemFailure();
    }
}

void XMIDIOutDevice::Close()
{
    if (!m_open) {
        return;
    }
    m_open = false;
    SetEvent(m_event.Get());
    WaitForSingleObject(m_headerThread.Get(), INFINITE);
    m_headerThread.Reset();

    // The last message sent (the boot loader's "leave" command) usually is
    // still on its way: let it finish. Only a port that still holds messages
    // after that is reset, since a reset also makes the system send note-offs
    // to the device. A record the port keeps even after the reset is leaked,
    // never freed under the port.
    if (!XMIDIWaitUntil(m_clock, kCloseWaitMs, [this] { return m_headers.AllOf(IsDone); })) {
        midiOutReset(m_handle);
    }
    m_headers.ReleaseAllOrAbandon(IsDone);
    const MMRESULT result = midiOutClose(m_handle);
    if (result != MMSYSERR_NOERROR) {
        // The port stays open and may still call back into this object.
        throw XMIDIOutException(result);
    }
    m_handle = nullptr;
}

DWORD XMIDIOutDevice::SendShortMessage(BYTE status, BYTE data1, BYTE data2)
{
    if (!m_open) {
        return kSendFailed;
    }
    const DWORD message = static_cast<DWORD>(status) | static_cast<DWORD>(data1) << 8 | static_cast<DWORD>(data2) << 16;
    return midiOutShortMsg(m_handle, message) == MMSYSERR_NOERROR ? 0 : kSendFailed;
}

void XMIDIOutDevice::SendSysEx(const BYTE* data, DWORD length)
{
    if (!m_open) {
        return;
    }
    // Queued before it is sent, so that a completion reported before the
    // send returns finds its record.
    XMIDIOutHeader* queued = m_headers.PrepareAndAdd<XMIDIOutMemFailure, XMIDIOutException>(m_handle, data, length);
    const MMRESULT result = queued->Send();
    if (result != MMSYSERR_NOERROR) {
        m_headers.Release(queued);
        throw XMIDIOutException(result);
    }
}

void CALLBACK XMIDIOutDevice::MidiOutProc(HDRVR, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
{
    if (message == MOM_DONE) {
        SetEvent(reinterpret_cast<XMIDIOutDevice*>(instance)->m_event.Get());
    }
}

// One wake releases one record: the port finishes messages in the order sent,
// so the front record is the one that finished. Completions that arrive
// before the thread wakes count once; their records wait for a later wake or
// for Close. A wake whose front record is still in the port releases nothing.
DWORD WINAPI XMIDIOutDevice::HeaderThreadProc(LPVOID param)
{
    auto* device = static_cast<XMIDIOutDevice*>(param);
    while (device->m_open) {
        WaitForSingleObject(device->m_event.Get(), INFINITE);
        if (!device->m_open) {
            break;
        }
        device->m_headers.ReleaseFrontIf(IsDone);
    }
    return 0;
}
