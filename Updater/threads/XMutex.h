#pragma once

#include "IThreadLock.h"

#include <windows.h>

#include <atomic>

// A re-entrant lock over a critical section that is created by the first
// Lock. That first Lock must not race with another Lock on the same mutex.
// Lock and Unlock are paired on one thread.
class XMutex : public IThreadLock {
public:
    XMutex() = default;
    ~XMutex() override;

    XMutex(const XMutex&) = delete;
    XMutex& operator=(const XMutex&) = delete;

    void Lock() override;
    void Unlock() override;
    // Whether any thread holds the lock.
    bool IsLocked() override;

private:
    CRITICAL_SECTION m_section{};
    std::atomic<LONG> m_lockCount{0};
    bool m_initialised = false;
};
