#pragma once
// An owned byte string allocated with the COM task allocator (SysEx framing
// and the last long message sent). "Held" is apart from the length, so that
// an empty string can be held too; and a block can be kept while nothing is
// held, for the next string of its length.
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
    // fails. Bytes of the length of the block kept are copied into it,
    // without an allocation: a message whose framing changes but keeps its
    // size (a ring's mode) is reconfigured on the MIDI input thread, and the
    // last message sent is remembered on every send.
    bool Assign(const BYTE* bytes, DWORD length)
    {
        if (m_data != nullptr && m_blockSize == length) {
            std::memmove(m_data, bytes, length);
            m_size = length;
            m_held = true;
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
        m_blockSize = length;
        m_size = length;
        m_held = true;
        return true;
    }

    // Nothing held, and the block given back.
    void Reset()
    {
        CoTaskMemFree(m_data);
        m_data = nullptr;
        m_blockSize = 0;
        m_size = 0;
        m_held = false;
    }

    // Nothing held; the block stays for the next string of its length.
    void Forget()
    {
        m_size = 0;
        m_held = false;
    }

    // Keeps a block of the length for the next Assign, so that it allocates
    // nothing; what is held stays while the block has that length already.
    // A failed allocation changes nothing.
    void Reserve(DWORD length)
    {
        if (length == 0 || (m_data != nullptr && m_blockSize == length))
            return;
        BYTE* block = static_cast<BYTE*>(CoTaskMemAlloc(length));
        if (block == nullptr)
            return;
        Reset();
        m_data = block;
        m_blockSize = length;
    }

    bool IsHeld() const { return m_held; }
    const BYTE* Data() const { return m_held ? m_data : nullptr; }
    DWORD Size() const { return m_size; }
    bool Equals(const BYTE* bytes, DWORD length) const
    {
        return m_held && m_size == length && (length == 0 || std::memcmp(m_data, bytes, length) == 0);
    }

private:
    BYTE* m_data = nullptr;
    DWORD m_blockSize = 0;  // of m_data, held or kept
    DWORD m_size = 0;       // of the string held
    bool m_held = false;
};
