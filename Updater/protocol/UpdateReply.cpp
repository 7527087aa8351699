/*
 * Passes the latest reply from the storing thread to the waiting one through a buffer and a flag
 * under one lock, with an event to wake a sleeper. Clear has to come before the send, or a quick
 * reply would be wiped.
 */
#include "UpdateReply.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

UpdateReply::UpdateReply() : m_wake(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
    if (!m_wake) {
        throw std::runtime_error("Unable to create a signalling event for the update protocol.");
    }
}

void UpdateReply::Store(const BYTE* data, DWORD length)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (length > 0) {
        std::memcpy(m_bytes, data, std::min<std::size_t>(length, kSize));
    }
    m_length = length;
    m_arrived = true;
    if (m_waiting) {
        SetEvent(m_wake.Get());
    }
}

void UpdateReply::Clear(const BYTE* sent, DWORD length)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_arrived = false;
    std::memset(m_bytes, 0, kSize);
    m_length = 0;
    m_sentLength = std::min<DWORD>(length, kSize);
    if (m_sentLength > 0) {
        std::memcpy(m_sent, sent, m_sentLength);
    }
}

// A wake left over from a wait that timed out just as a reply came only
// makes the next wait look at the flag once more.
bool UpdateReply::Await(XMIDIClock& clock, DWORD timeoutMs, std::size_t offset, BYTE* out, std::size_t count)
{
    const DWORD start = clock.Milliseconds();
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_arrived) {
        // Unsigned subtraction stays right when the millisecond count wraps: start 0xFFFFFFF0 and
        // now 0x10 give 32.
        const DWORD waited = clock.Milliseconds() - start;
        if (waited >= timeoutMs) {
            return false;
        }
        // Set before the lock is released, so a Store that slips in ahead of the wait still
        // signals, and the event stays set until the wait takes it.
        m_waiting = true;
        lock.unlock();
        clock.WaitForSignal(m_wake.Get(), timeoutMs - waited);
        lock.lock();
        m_waiting = false;
    }
    if (m_length == m_sentLength && std::memcmp(m_bytes, m_sent, m_sentLength) == 0) {
        return false;
    }
    std::memcpy(out, m_bytes + offset, count);
    return true;
}
