/*
 * Keeps a copy of what an input port delivers, so that a test can compare it afterwards. The
 * callbacks append under one mutex and then wake waiters; the getters return copies made under the
 * same mutex, so a test may read while another thread still delivers. WaitForSysExChunks sleeps on
 * the condition variable until enough chunks are in, and MakeSysEx builds messages for a test to
 * send.
 */
#include "RecordingReceiver.h"

#include <chrono>
#include <ostream>

void RecordingReceiver::OnShortMessage(BYTE kind, BYTE channel, BYTE data1, BYTE data2, DWORD time)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_short.push_back(Short{kind, channel, data1, data2, time});
    m_changed.notify_all();
}

void RecordingReceiver::OnError(DWORD message, DWORD time)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_errors.push_back(Error{message, time});
    m_changed.notify_all();
}

void RecordingReceiver::OnLongError(const BYTE* data, DWORD length, DWORD time)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Copied, because the buffer behind data goes back to the port after the callback.
    m_longErrors.emplace_back(data, data + length);
    // Pushed under the same lock as the bytes, so equal indexes in the two vectors belong to one
    // error.
    m_longErrorTimes.push_back(time);
    m_changed.notify_all();
}

void RecordingReceiver::OnSysEx(const BYTE* data, DWORD length)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_sysEx.emplace_back(data, data + length);
    m_changed.notify_all();
}

std::vector<RecordingReceiver::Short> RecordingReceiver::ShortMessages() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_short;
}

std::vector<RecordingReceiver::Error> RecordingReceiver::Errors() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_errors;
}

std::vector<std::vector<BYTE>> RecordingReceiver::SysExChunks() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_sysEx;
}

std::vector<std::vector<BYTE>> RecordingReceiver::LongErrors() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_longErrors;
}

std::vector<DWORD> RecordingReceiver::LongErrorTimes() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_longErrorTimes;
}

bool RecordingReceiver::WaitForSysExChunks(std::size_t count, DWORD timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The condition is tested before the first sleep, so chunks that are already in return true at
    // once; a timeout returns false.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_sysEx.size() >= count; });
}

std::ostream& operator<<(std::ostream& out, const RecordingReceiver::Short& m)
{
    // The casts make the bytes print as numbers, not characters; std::dec keeps the time decimal
    // and leaves the stream that way.
    return out << std::hex << "{kind " << int(m.kind) << ", channel " << int(m.channel) << ", " << int(m.data1) << ", "
               << int(m.data2) << std::dec << ", time " << m.time << "}";
}

std::ostream& operator<<(std::ostream& out, const RecordingReceiver::Error& e)
{
    return out << std::hex << "{message " << e.message << std::dec << ", time " << e.time << "}";
}

std::vector<BYTE> MakeSysEx(std::size_t length)
{
    // The length must be at least 1, since front and back need an element; 6 gives F0 01 02 03 04
    // F7.
    std::vector<BYTE> bytes(length);
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<BYTE>(i % 0x50);
    }
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}
