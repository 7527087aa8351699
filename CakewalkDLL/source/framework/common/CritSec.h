/*
 * Ties a critical section to an object's lifetime and a lock to a scope, so early returns and
 * exceptions release it too.
 */
#pragma once
// A re-entrant Win32 critical section and its scoped lock.
#include <windows.h>

class CCritSec {
public:
    CCritSec() { InitializeCriticalSection(&m_section); }
    ~CCritSec() { DeleteCriticalSection(&m_section); }
    CCritSec(const CCritSec&) = delete;
    CCritSec& operator=(const CCritSec&) = delete;

    // The owning thread may nest calls, each needing its own Unlock.
    void Lock() { EnterCriticalSection(&m_section); }
    void Unlock() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section;
};

class CCritSecLock {
public:
    explicit CCritSecLock(CCritSec& section) : m_section(section) { m_section.Lock(); }
    ~CCritSecLock() { m_section.Unlock(); }
    CCritSecLock(const CCritSecLock&) = delete;
    CCritSecLock& operator=(const CCritSecLock&) = delete;

private:
    // The section must outlive this lock.
    CCritSec& m_section;
};
