/*
 * Runs a subclass's work on a system thread and manages that thread's life. Start waits out an
 * earlier thread, creates the new one suspended, records its handle and id, then resumes it;
 * ThreadProcedure calls Run and AfterRun and sets the flags. Join and the destructor wait through
 * WaitForThread.
 */
#include "XThread.h"

#include <process.h>

namespace {

struct PriorityRow {
    int index;
    int realTime;  // in a process of the real-time priority class
    int other;     // in a process of any other priority class
};

constexpr PriorityRow kPriorities[] = {
    {0, -15, -2}, {1, -15, -1}, {3, -14, 0}, {4, -2, 1}, {5, 15, 15}, {6, 14, 14},
};

}  // namespace

DWORD XThreadSystem::ProcessPriorityClass() { return GetPriorityClass(GetCurrentProcess()); }

HANDLE XThreadSystem::CreateSuspendedThread(Procedure procedure, void* argument, unsigned* threadId)
{
    return reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, procedure, argument, CREATE_SUSPENDED, threadId));
}

XThreadSystem& XSystemThreads()
{
    static XThreadSystem system;
    return system;
}

// Index 4 gives -2 in a real-time process and 1 in any other; an index without a row, such as 2,
// gets normal priority.
int XThreadPriority(int priorityIndex, DWORD priorityClass)
{
    for (const PriorityRow& row : kPriorities) {
        if (row.index == priorityIndex) {
            return priorityClass == REALTIME_PRIORITY_CLASS ? row.realTime : row.other;
        }
    }
    return THREAD_PRIORITY_NORMAL;
}

XThread::XThread(bool selfDelete, const char* name, XThreadSystem& system) : m_system(system), m_selfDelete(selfDelete)
{
    m_info.name = std::string(name).substr(0, kMaxNameLength);
}

XThread::~XThread() { Join(); }

bool XThread::Start(int priorityIndex)
{
    WaitForThread();
    m_finished = false;
    m_stopRequested = false;
    const int priority = XThreadPriority(priorityIndex, m_system.ProcessPriorityClass());

    // The thread is created suspended and let go only once the object has
    // recorded it: a self-deleting object may be gone as soon as it runs.
    unsigned threadId = 0;
    HANDLE thread = m_system.CreateSuspendedThread(&XThread::ThreadProcedure, this, &threadId);
    m_thread.Reset(thread);
    m_info.priorityIndex = priorityIndex;
    m_info.thread = thread;
    if (thread == nullptr) {
        m_threadId = 0;
        return false;
    }
    m_threadId = threadId;
    SetThreadPriority(thread, priority);
    ResumeThread(thread);
    return true;
}

void XThread::Join()
{
    m_stopRequested = true;
    WaitForThread();
}

void XThread::WaitForThread()
{
    // A thread waiting for its own end would never wake, so the wait is skipped on the started
    // thread itself. The id must therefore be stored before the thread is resumed.
    if (m_thread && m_threadId != GetCurrentThreadId()) {
        WaitForSingleObject(m_thread.Get(), INFINITE);
    }
}

unsigned __stdcall XThread::ThreadProcedure(void* argument)
{
    auto* self = static_cast<XThread*>(argument);
    self->Run();
    self->AfterRun();
    self->m_finished = true;
    self->m_stopRequested = false;
    // The destructor's Join runs on this same thread and so does not wait. Nothing may touch self
    // after the delete.
    if (self->m_selfDelete) {
        delete self;
    }
    return 0;
}
