#pragma once

#include "XHandle.h"
#include "XUnknown.h"

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <string>

// What a thread object asks of the system. Tests derive from it to read a
// priority class of their choice or to make thread creation fail.
class XThreadSystem {
public:
    using Procedure = unsigned(__stdcall*)(void* argument);

    virtual ~XThreadSystem() = default;
    // The process's priority class, as GetPriorityClass reports it.
    virtual DWORD ProcessPriorityClass();
    // A new suspended thread that will run procedure(argument), or null.
    virtual HANDLE CreateSuspendedThread(Procedure procedure, void* argument, unsigned* threadId);
};

// The system's own calls.
XThreadSystem& XSystemThreads();

// The thread priority that Start gives a thread for a priority index, in a
// process of the given priority class.
int XThreadPriority(int priorityIndex, DWORD priorityClass);

// A named thread whose work a subclass supplies in Run; AfterRun follows it
// on the same thread. A self-deleting object deletes itself on its thread
// when the work is done; any other object is waited for when destroyed.
//
// A subclass whose Run or AfterRun uses its own members calls Join in its
// own destructor: by the time this base's destructor runs, the subclass's
// part of the object is gone.
class XThread : public XUnknown {
public:
    static constexpr std::size_t kMaxNameLength = 128;

    struct Info {
        std::string name;
        int priorityIndex = 0;
        HANDLE thread = nullptr;
    };

    XThread(bool selfDelete, const char* name, XThreadSystem& system = XSystemThreads());
    ~XThread() override;

    virtual void Run() = 0;
    virtual void AfterRun() = 0;

    // Starts the thread at the priority of the index; returns whether it
    // started. A thread started earlier is waited for first and its handle
    // closed. Once a self-deleting object's thread has started, the object
    // may be gone when Start returns.
    bool Start(int priorityIndex);
    // Sets stop requested and waits until the started thread, if any, has
    // ended. Does not wait when called on that thread itself.
    void Join();

    // Set when the thread has finished Run and AfterRun.
    bool IsFinished() const { return m_finished; }
    // Set by Join and destruction; a Run may poll it and end early.
    bool IsStopRequested() const { return m_stopRequested; }
    const Info& GetInfo() const { return m_info; }

private:
    static unsigned __stdcall ThreadProcedure(void* argument);

    void WaitForThread();

    XThreadSystem& m_system;
    XHandle m_thread;
    std::atomic<DWORD> m_threadId{0};
    const bool m_selfDelete;
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_stopRequested{false};
    Info m_info;
};
