#pragma once

#include <windows.h>

// A manual-reset event for handing a point in time between threads. Waits
// are bounded generously, so a test that goes wrong fails instead of hanging.
class ManualEvent {
public:
    static constexpr DWORD kBoundMs = 20000;

    ManualEvent() : m_handle(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~ManualEvent() { CloseHandle(m_handle); }

    ManualEvent(const ManualEvent&) = delete;
    ManualEvent& operator=(const ManualEvent&) = delete;

    void Set() { SetEvent(m_handle); }
    bool Wait() { return WaitForSingleObject(m_handle, kBoundMs) == WAIT_OBJECT_0; }

private:
    HANDLE m_handle;
};
