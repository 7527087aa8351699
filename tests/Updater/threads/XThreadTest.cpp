// Thread objects: the priority table, the name, and destruction never started,
// while Run blocks, and on the object's own thread.

#include "XThread.h"
#include "support/ManualEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// Reads a priority class of the test's choice, and can refuse to create threads.
class ScriptedThreadSystem : public XThreadSystem {
public:
    DWORD ProcessPriorityClass() override { return priorityClass; }
    HANDLE CreateSuspendedThread(Procedure procedure, void* argument, unsigned* threadId) override
    {
        ++creations;
        return refuse ? nullptr : XThreadSystem::CreateSuspendedThread(procedure, argument, threadId);
    }

    DWORD priorityClass = NORMAL_PRIORITY_CLASS;
    bool refuse = false;
    int creations = 0;
};

// What a probe thread did, kept outside it so that a test can read it after
// the object is gone.
struct Outcome {
    ManualEvent running;
    ManualEvent release;
    bool waitForStopRequest = false;
    std::atomic<DWORD> runThreadId{0};
    std::atomic<int> runPriority{-99};
    std::atomic<bool> sawStopRequest{false};
    std::atomic<bool> runEnded{false};
    std::atomic<bool> afterRunEnded{false};
    std::atomic<int> runs{0};
};

// Run records its thread and priority, waits for `release` and, when asked,
// until stop is requested.
class ProbeThread : public XThread {
public:
    explicit ProbeThread(Outcome& outcome, XThreadSystem& system = XSystemThreads(), const char* name = "probe")
        : XThread(false, name, system), m_outcome(outcome)
    {
    }
    ~ProbeThread() override { Join(); }

    void Run() override
    {
        ++m_outcome.runs;
        m_outcome.runThreadId = GetCurrentThreadId();
        m_outcome.runPriority = GetThreadPriority(GetCurrentThread());
        m_outcome.running.Set();
        m_outcome.release.Wait();
        if (m_outcome.waitForStopRequest) {
            while (!IsStopRequested()) {
                Sleep(1);
            }
            m_outcome.sawStopRequest = true;
        }
        m_outcome.runEnded = true;
    }
    void AfterRun() override { m_outcome.afterRunEnded = m_outcome.runEnded.load(); }

private:
    Outcome& m_outcome;
};

// Deletes itself on its own thread and reports where it was destroyed.
class SelfDeletingThread : public XThread {
public:
    SelfDeletingThread(std::atomic<DWORD>& destroyedOn, std::atomic<DWORD>& ranOn, HANDLE& ownHandle, ManualEvent& ran)
        : XThread(true, "self-deleting"), m_destroyedOn(destroyedOn), m_ranOn(ranOn), m_ownHandle(ownHandle), m_ran(ran)
    {
    }
    ~SelfDeletingThread() override { m_destroyedOn = GetCurrentThreadId(); }

    // Hands the test a handle of its own on this thread, to wait for its end.
    void Run() override
    {
        m_ranOn = GetCurrentThreadId();
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &m_ownHandle, SYNCHRONIZE, FALSE,
                        0);
        m_ran.Set();
    }
    void AfterRun() override {}

private:
    std::atomic<DWORD>& m_destroyedOn;
    std::atomic<DWORD>& m_ranOn;
    HANDLE& m_ownHandle;
    ManualEvent& m_ran;
};

struct PriorityCase {
    const char* name;
    int index;
    int realTime;
    int other;
};

const PriorityCase kPriorityCases[] = {
    {"index 0", 0, -15, -2},      {"index 1", 1, -15, -1},     {"index 2", 2, 0, 0},   {"index 3", 3, -14, 0},
    {"index 4", 4, -2, 1},        {"index 5", 5, 15, 15},      {"index 6", 6, 14, 14}, {"index 7", 7, 0, 0},
    {"negative index", -1, 0, 0}, {"large index", 1000, 0, 0},
};

}  // namespace

TEST(XThreadPriorityTest, TableForTheRealTimeAndEveryOtherPriorityClass)
{
    const DWORD otherClasses[] = {IDLE_PRIORITY_CLASS, BELOW_NORMAL_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS,
                                  ABOVE_NORMAL_PRIORITY_CLASS, HIGH_PRIORITY_CLASS};
    for (const PriorityCase& row : kPriorityCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(XThreadPriority(row.index, REALTIME_PRIORITY_CLASS), row.realTime);
        for (DWORD priorityClass : otherClasses) {
            EXPECT_EQ(XThreadPriority(row.index, priorityClass), row.other) << "class " << priorityClass;
        }
    }
}

// Start reads the class at each call and gives the thread its priority
// before the thread runs. Index 0 tells the columns apart with priorities
// that every priority class accepts (idle and lowest).
TEST(XThreadPriorityTest, StartReadsThePriorityClassAndSetsThePriorityBeforeRunning)
{
    struct Case {
        const char* name;
        DWORD priorityClass;
        int index;
        int expected;
    };
    const Case cases[] = {
        {"real-time class, index 0", REALTIME_PRIORITY_CLASS, 0, THREAD_PRIORITY_IDLE},
        {"normal class, index 0", NORMAL_PRIORITY_CLASS, 0, THREAD_PRIORITY_LOWEST},
        {"normal class, index 3", NORMAL_PRIORITY_CLASS, 3, THREAD_PRIORITY_NORMAL},
        {"normal class, index 7", NORMAL_PRIORITY_CLASS, 7, THREAD_PRIORITY_NORMAL},
        {"normal class, index 5", NORMAL_PRIORITY_CLASS, 5, THREAD_PRIORITY_TIME_CRITICAL},
    };
    ScriptedThreadSystem system;
    Outcome outcome;
    outcome.release.Set();
    ProbeThread thread(outcome, system);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        system.priorityClass = row.priorityClass;
        ASSERT_TRUE(thread.Start(row.index));
        thread.Join();
        EXPECT_TRUE(thread.IsFinished());
        EXPECT_EQ(outcome.runPriority, row.expected);
        EXPECT_EQ(thread.GetInfo().priorityIndex, row.index);
    }
}

TEST(XThreadTest, NameIsCutAt128Characters)
{
    Outcome outcome;
    const std::string longName(200, 'n');
    ProbeThread longOne(outcome, XSystemThreads(), longName.c_str());
    EXPECT_EQ(longOne.GetInfo().name, std::string(128, 'n'));

    const std::string exact(128, 'e');
    ProbeThread exactOne(outcome, XSystemThreads(), exact.c_str());
    EXPECT_EQ(exactOne.GetInfo().name, exact);

    ProbeThread shortOne(outcome, XSystemThreads(), "LBProductmgr");
    EXPECT_EQ(shortOne.GetInfo().name, "LBProductmgr");
}

TEST(XThreadTest, LiveObjectsAreCounted)
{
    const auto before = XUnknown::LiveObjects();
    {
        Outcome outcome;
        ProbeThread one(outcome);
        ProbeThread two(outcome);
        EXPECT_EQ(XUnknown::LiveObjects(), before + 2);
    }
    EXPECT_EQ(XUnknown::LiveObjects(), before);
}

TEST(XThreadTest, DestroyingAThreadThatNeverStartedReturnsAtOnce)
{
    ScriptedThreadSystem system;
    Outcome outcome;
    auto* thread = new ProbeThread(outcome, system);
    EXPECT_EQ(thread->GetInfo().thread, nullptr);
    EXPECT_FALSE(thread->IsFinished());
    delete thread;
    EXPECT_EQ(system.creations, 0);
}

// The destructor asks the thread to stop and waits: Run, still running when
// destruction began, sees the request, and Run and AfterRun have both
// returned by the time delete returns.
TEST(XThreadTest, DestroyingWhileRunBlocksWaitsForRunAndAfterRun)
{
    Outcome outcome;
    outcome.waitForStopRequest = true;
    XThread* thread = new ProbeThread(outcome);
    ASSERT_TRUE(thread->Start(3));
    ASSERT_TRUE(outcome.running.Wait());
    outcome.release.Set();
    EXPECT_FALSE(thread->IsFinished());

    delete thread;

    EXPECT_TRUE(outcome.sawStopRequest);
    EXPECT_TRUE(outcome.runEnded);
    EXPECT_TRUE(outcome.afterRunEnded);
}

TEST(XThreadTest, SelfDeletingThreadIsDestroyedOnItsOwnThread)
{
    const auto before = XUnknown::LiveObjects();
    std::atomic<DWORD> destroyedOn{0}, ranOn{0};
    HANDLE ownHandle = nullptr;
    ManualEvent ran;
    auto* thread = new SelfDeletingThread(destroyedOn, ranOn, ownHandle, ran);
    ASSERT_TRUE(thread->Start(3));  // the object may be gone from here on

    ASSERT_TRUE(ran.Wait());
    ASSERT_NE(ownHandle, nullptr);
    ASSERT_EQ(WaitForSingleObject(ownHandle, ManualEvent::kBoundMs), WAIT_OBJECT_0);
    CloseHandle(ownHandle);
    EXPECT_NE(ranOn, 0u);
    EXPECT_EQ(destroyedOn, ranOn);
    EXPECT_NE(destroyedOn, GetCurrentThreadId());
    EXPECT_EQ(XUnknown::LiveObjects(), before);
}

TEST(XThreadTest, StartReportsAThreadThatCouldNotBeCreated)
{
    ScriptedThreadSystem system;
    system.refuse = true;
    Outcome outcome;
    ProbeThread thread(outcome, system);
    EXPECT_FALSE(thread.Start(3));
    EXPECT_EQ(thread.GetInfo().thread, nullptr);
    EXPECT_EQ(thread.GetInfo().priorityIndex, 3);
    EXPECT_FALSE(thread.IsFinished());
}

// A second Start, made while the first thread may still be ending, waits
// for it and runs the work again on a new thread.
TEST(XThreadTest, SecondStartRunsTheWorkAgain)
{
    Outcome outcome;
    outcome.release.Set();
    ProbeThread thread(outcome);
    ASSERT_TRUE(thread.Start(3));
    ASSERT_TRUE(outcome.running.Wait());

    ASSERT_TRUE(thread.Start(3));
    thread.Join();
    EXPECT_EQ(outcome.runs, 2);
    EXPECT_TRUE(thread.IsFinished());
    EXPECT_TRUE(outcome.afterRunEnded);
}
