#pragma once
// What the host writes or gives back is brought into bounds before it is
// used: a text read from the host's 64-byte buffers ends at its first zero or
// after 63 characters, whatever the host wrote there or reported as its
// length; a count or index given as a float is clamped before it becomes an
// integer.
#include <windows.h>

#include <cstring>

// A buffer for one text the host writes, zeroed before the call.
class CHostText {
public:
    static constexpr DWORD kSize = 64;

    char* Buffer() { return m_text; }
    // The length in and out of the host call; the host's answer is not read.
    DWORD* Length() { return &m_length; }
    const char* Text() const { return m_text; }
    DWORD TextLength() const { return static_cast<DWORD>(strnlen(m_text, kSize - 1)); }

private:
    char m_text[kSize] = {};
    DWORD m_length = kSize;
};

// The integer part of a host value, clamped into [low, high]; a value that
// is not a number counts as 0.
inline int TruncateHostValue(float value, int low, int high)
{
    double v = value;
    if (v != v)
        v = 0.0;
    if (v <= low)
        return low;
    if (v >= high)
        return high;
    return static_cast<int>(v);
}

// A number of inserts, or of an insert's parameters: their indexes are 16-bit
// in a binding's parameter number.
inline int HostInsertCount(float value) { return TruncateHostValue(value, 0, 0xFFFF); }
