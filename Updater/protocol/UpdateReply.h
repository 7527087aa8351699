#pragma once

#include "XMIDIClock.h"
#include "XHandle.h"

#include <windows.h>

#include <cstddef>
#include <mutex>

// The last SysEx chunk from the surface, and whether one has arrived since
// the last send. The MIDI callback thread stores; the sending thread clears
// before each send, then waits for the reply and reads it. One short lock
// covers the copy-in, the clear and the copy-out, so a late reply can never
// leave the flag set over a half-cleared buffer, nor be read half-written.
class UpdateReply {
public:
    static constexpr std::size_t kSize = 512;

    // Raises std::runtime_error when the system cannot create an event.
    UpdateReply();

    UpdateReply(const UpdateReply&) = delete;
    UpdateReply& operator=(const UpdateReply&) = delete;

    // Keeps at most kSize bytes.
    void Store(const BYTE* data, DWORD length);
    // Zeroes the buffer, clears the flag and keeps a copy of the message
    // about to be sent (at most kSize bytes).
    void Clear(const BYTE* sent, DWORD length);
    // Waits until a reply has arrived (at once when one is there already) or
    // timeoutMs have passed on clock; then copies count bytes of it from
    // offset into out. False when no reply arrived, or when the reply is an
    // exact copy of the message sent: a port that loops back or echoes what
    // it is sent would otherwise answer for a device that is not there.
    bool Await(XMIDIClock& clock, DWORD timeoutMs, std::size_t offset, BYTE* out, std::size_t count);

private:
    std::mutex m_lock;
    BYTE m_bytes[kSize] = {};
    DWORD m_length = 0;
    bool m_arrived = false;
    BYTE m_sent[kSize] = {};
    DWORD m_sentLength = 0;
    // Set by Store while a waiter sleeps on m_wake (auto-reset): a reply that
    // is there before the wait costs no system call.
    bool m_waiting = false;
    XHandle m_wake;
};
