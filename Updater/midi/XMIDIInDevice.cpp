/*
 * Receives MIDI input and passes it to an XMIDIReceiver. The state goes from closed to open to
 * recording and back; MidiInProc runs on the system's thread and sends SysEx buffers through
 * OnBufferReturned, which delivers the bytes and gives the buffer back to the port for as long as
 * recording lasts. m_bufferLock makes the callback and the owner agree on the end of recording and
 * on m_buffersOut, and TakeBackBuffers frees the buffers only once that count has reached zero.
 */
#include "XMIDIInDevice.h"

#include "XMIDIExceptions.h"
#include "XMIDIReceiver.h"

#include <type_traits>

XMIDIInDevice::XMIDIInDevice(UINT, XMIDIReceiver* receiver, XMIDIClock& clock)
    : m_event(CreateEventA(nullptr, FALSE, FALSE, nullptr)), m_receiver(receiver), m_clock(clock)
{
    if (!m_event) {
        throw XMIDIInEventFailure();
    }
}

XMIDIInDevice::~XMIDIInDevice()
{
    try {
        Close();
    } catch (const std::exception&) {
        // Nothing more can be done about a port that will not close.
    }
}

void XMIDIInDevice::Open(UINT portIndex)
{
    static_assert(std::is_same<decltype(&MidiInProc), LPMIDICALLBACK>::value,
                  "MidiInProc must have the system's MIDI callback type and calling convention");
    Close();
    HMIDIIN handle = nullptr;
    // The object's address travels with each callback, so the object must stay where it is until
    // the port is closed.
    const MMRESULT result = midiInOpen(&handle, portIndex, reinterpret_cast<DWORD_PTR>(&MidiInProc),
                                       reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    if (result != MMSYSERR_NOERROR) {
        throw XMIDIInException(result);
    }
    m_handle = handle;
    m_state = kOpen;
}

void XMIDIInDevice::Close()
{
    // midiInClose refuses a port that still holds buffers, so recording ends first.
    if (m_state == kRecording) {
        StopRecording();
    }
    if (m_state == kOpen) {
        const MMRESULT result = midiInClose(m_handle);
        if (result != MMSYSERR_NOERROR) {
            throw XMIDIInException(result);
        }
        m_handle = nullptr;
        m_state = kClosed;
    }
}

void XMIDIInDevice::StartRecording()
{
    if (m_state != kOpen) {
        return;
    }
    try {
        m_buffers.reset(new BYTE[kSysExBufferSize * kSysExBufferCount]);
    } catch (const std::bad_alloc&) {
        throw XMIDIInMemFailure();
    }
    try {
        // Each record gets its own 256-byte part of the 768-byte block, at offsets 0, 256 and 512.
        for (int i = 0; i < kSysExBufferCount; ++i) {
            AddSysExBuffer(&m_buffers[i * kSysExBufferSize], kSysExBufferSize);
        }
    } catch (...) {
        // Some buffers may already be with the port. The state is still kOpen, so the callback
        // only counts them back.
        TakeBackBuffers();
        throw;
    }
    {
        std::lock_guard<std::mutex> lock(m_bufferLock);
        // Set before midiInStart: a buffer returned while the state is still kOpen would be
        // counted out instead of reused.
        m_state = kRecording;
    }
    const MMRESULT result = midiInStart(m_handle);
    if (result != MMSYSERR_NOERROR) {
        {
            std::lock_guard<std::mutex> lock(m_bufferLock);
            // Must precede TakeBackBuffers, or the callback would hand the reset buffers to the
            // port again.
            m_state = kOpen;
        }
        SetEvent(m_event.Get());
        TakeBackBuffers();
        throw XMIDIInException(result);
    }
}

void XMIDIInDevice::StopRecording()
{
    if (m_state != kRecording) {
        return;
    }
    {
        // Once this is set the callback no longer hands buffers back, so
        // the reset below returns every buffer for good.
        std::lock_guard<std::mutex> lock(m_bufferLock);
        m_state = kOpen;
    }
    SetEvent(m_event.Get());
    TakeBackBuffers();
}

void XMIDIInDevice::AddSysExBuffer(BYTE* buffer, DWORD size)
{
    XMIDIInHeader* added = m_headers.PrepareAndAdd<XMIDIInMemFailure, XMIDIInException>(m_handle, buffer, size);
    // Counted before the port has it: the port may hand it back at once.
    std::unique_lock<std::mutex> lock(m_bufferLock);
    ++m_buffersOut;
    const MMRESULT result = added->AddToPort();
    if (result != MMSYSERR_NOERROR) {
        --m_buffersOut;
        // Released first so that this lock and the queue's own lock are not held together.
        lock.unlock();
        m_headers.Release(added);
        throw XMIDIInException(result);
    }
}

// Ends the port's hold on the buffers: the reset returns them all to the
// callback, which no longer hands them back; only when the callback is done
// with each of them are the records and buffers freed. Should the port keep
// any, they are leaked rather than freed under it.
void XMIDIInDevice::TakeBackBuffers()
{
    midiInReset(m_handle);
    const bool allBack = XMIDIWaitUntil(m_clock, kStopWaitMs, [this] {
        std::lock_guard<std::mutex> lock(m_bufferLock);
        return m_buffersOut == 0;
    });
    m_headers.ReleaseAllOrAbandon([allBack](const XMIDIInHeader&) { return allBack; });
    if (allBack) {
        m_buffers.reset();
    } else {
        m_buffers.release();
    }
}

void XMIDIInDevice::OnBufferReturned(MIDIHDR* header, DWORD time, bool isError)
{
    {
        std::lock_guard<std::mutex> lock(m_bufferLock);
        // Recording has ended: the contents are dropped and the buffer stays out of the port.
        if (m_state != kRecording) {
            --m_buffersOut;
            return;
        }
        midiInUnprepareHeader(m_handle, header, sizeof *header);
    }
    // Called without the lock, so a slow receiver does not hold up others that need it. The buffer
    // still counts in m_buffersOut, which keeps it allocated meanwhile; the receiver must copy
    // what it wants to keep, since the port then reuses the memory.
    if (m_receiver != nullptr) {
        const BYTE* data = reinterpret_cast<const BYTE*>(header->lpData);
        if (isError) {
            m_receiver->OnLongError(data, header->dwBytesRecorded, time);
        } else {
            m_receiver->ReceiveLongMessage(data, header->dwBytesRecorded, time);
        }
    }
    std::lock_guard<std::mutex> lock(m_bufferLock);
    // Recording may have ended during delivery, so the state is checked again. If it has, or the
    // port refuses the buffer, the buffer leaves the rotation and is no longer counted.
    if (m_state == kRecording && midiInPrepareHeader(m_handle, header, sizeof *header) == MMSYSERR_NOERROR
        && midiInAddBuffer(m_handle, header, sizeof *header) == MMSYSERR_NOERROR) {
        return;
    }
    --m_buffersOut;
}

void CALLBACK XMIDIInDevice::MidiInProc(HDRVR, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2)
{
    auto* device = reinterpret_cast<XMIDIInDevice*>(instance);
    const DWORD time = static_cast<DWORD>(param2);
    switch (message) {
    case MIM_DATA:
        if (device->m_receiver != nullptr) {
            // param1 packs the message from the low byte up: 0x643C90 gives 0x90, 0x3C and 0x64.
            device->m_receiver->ReceiveShortMessage(static_cast<BYTE>(param1), static_cast<BYTE>(param1 >> 8),
                                                    static_cast<BYTE>(param1 >> 16), time);
        }
        break;
    case MIM_LONGDATA: device->OnBufferReturned(reinterpret_cast<MIDIHDR*>(param1), time, false); break;
    case MIM_ERROR:
        if (device->m_receiver != nullptr) {
            device->m_receiver->OnError(static_cast<DWORD>(param1), time);
        }
        break;
    case MIM_LONGERROR: device->OnBufferReturned(reinterpret_cast<MIDIHDR*>(param1), time, true); break;
    default: break;
    }
}
