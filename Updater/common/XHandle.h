#pragma once

#include <windows.h>

// Owns one kernel handle (an event or a thread) and closes it.
class XHandle {
public:
    XHandle() = default;
    explicit XHandle(HANDLE handle) : m_handle(handle) {}
    ~XHandle() { Reset(); }

    XHandle(const XHandle&) = delete;
    XHandle& operator=(const XHandle&) = delete;

    HANDLE Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

    void Reset(HANDLE handle = nullptr)
    {
        if (m_handle != nullptr) {
            CloseHandle(m_handle);
        }
        m_handle = handle;
    }

private:
    HANDLE m_handle = nullptr;
};
