#pragma once
// An owned byte string allocated with the COM task allocator (SysEx framing
// and the last long message sent). "Held" is apart from the length, so that
// an empty string can be held too.
#include <windows.h>
#include <objbase.h>

#include <cstring>

class TaskMemBytes {
public:
    TaskMemBytes() = default;
    ~TaskMemBytes() { Reset(); }
    TaskMemBytes(const TaskMemBytes&) = delete;
    TaskMemBytes& operator=(const TaskMemBytes&) = delete;

    // Holds a copy of the bytes; false (and nothing held) when allocation
    // fails. Bytes of the length already held are copied over the string
    // held, without an allocation: a message whose framing changes but keeps
    // its size (a ring's mode) is reconfigured on the MIDI input thread.
    bool Assign(const BYTE* bytes, DWORD length)
    {
        if (m_held && m_size == length) {
            if (length > 0)
                std::memmove(m_data, bytes, length);
            return true;
        }
        BYTE* copy = nullptr;
        if (length > 0) {
            copy = static_cast<BYTE*>(CoTaskMemAlloc(length));
            if (copy == nullptr) {
                Reset();
                return false;
            }
            std::memcpy(copy, bytes, length);
        }
        Reset();
        m_data = copy;
        m_size = length;
        m_held = true;
        return true;
    }

    void Reset()
    {
        CoTaskMemFree(m_data);
        m_data = nullptr;
        m_size = 0;
        m_held = false;
    }

    bool IsHeld() const { return m_held; }
    const BYTE* Data() const { return m_data; }
    DWORD Size() const { return m_size; }
    bool Equals(const BYTE* bytes, DWORD length) const
    {
        return m_held && m_size == length && (length == 0 || std::memcmp(m_data, bytes, length) == 0);
    }

private:
    BYTE* m_data = nullptr;
    DWORD m_size = 0;
    bool m_held = false;
};
