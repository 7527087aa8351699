/*
 * Wraps a critical section and counts its nested holds, so that IsLocked can answer from the count
 * without entering the section.
 */
#include "XMutex.h"

XMutex::~XMutex()
{
    if (m_initialised) {
        DeleteCriticalSection(&m_section);
    }
}

void XMutex::Lock()
{
    if (!m_initialised) {
        InitializeCriticalSection(&m_section);
        m_initialised = true;
    }
    EnterCriticalSection(&m_section);
    ++m_lockCount;
}

void XMutex::Unlock()
{
    if (m_lockCount > 0) {
        --m_lockCount;
    }
    LeaveCriticalSection(&m_section);
}

bool XMutex::IsLocked() { return m_lockCount != 0; }
