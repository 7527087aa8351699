// The mutex's lock count, seen from the holding thread and from others.

#include "XMutex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

enum class Step { kLock, kUnlock };

// locked is the state expected after all the steps have run in order on a new mutex.
struct LockCase {
    const char* name;
    std::vector<Step> steps;
    bool locked;
};

bool IsLockedSeenFromAnotherThread(XMutex& mutex)
{
    bool locked = false;
    // The join comes before locked is read, so the result is complete and the two threads don't
    // race on it.
    std::thread([&] { locked = mutex.IsLocked(); }).join();
    return locked;
}

}  // namespace

TEST(XMutexTest, IsLockedFollowsTheLockCount)
{
    using S = Step;
    const LockCase cases[] = {
        {"fresh", {}, false},
        {"one Lock", {S::kLock}, true},
        {"two Lock, one Unlock", {S::kLock, S::kLock, S::kUnlock}, true},
        {"two Lock, two Unlock", {S::kLock, S::kLock, S::kUnlock, S::kUnlock}, false},
        {"locked again after release", {S::kLock, S::kUnlock, S::kLock}, true},
    };
    for (const LockCase& row : cases) {
        SCOPED_TRACE(row.name);
        XMutex mutex;
        for (Step step : row.steps) {
            step == Step::kLock ? mutex.Lock() : mutex.Unlock();
        }
        EXPECT_EQ(mutex.IsLocked(), row.locked);
        EXPECT_EQ(IsLockedSeenFromAnotherThread(mutex), row.locked);
        // Releases what the steps left locked, so the mutex is unlocked when it is destroyed;
        // after two Lock and one Unlock this takes one more round.
        while (mutex.IsLocked()) {
            mutex.Unlock();
        }
    }
}

// While one thread holds the mutex another thread's Lock waits for it.
TEST(XMutexTest, LockExcludesOtherThreadsUntilUnlocked)
{
    XMutex mutex;
    int shared = 0;
    constexpr int kRounds = 2000;
    auto add = [&] {
        for (int i = 0; i < kRounds; ++i) {
            XLockHolder hold(mutex);
            const int seen = shared;
            // Yielding between read and write invites the other thread in. Without exclusion both
            // could read 5 and both write 6, and one addition would be lost.
            std::this_thread::yield();
            shared = seen + 1;
        }
    };
    mutex.Lock();  // the first Lock creates the section before any race
    mutex.Unlock();
    std::thread other(add);
    add();
    other.join();
    // Two threads add 2000 each, so a total below 4000 means that they overlapped.
    EXPECT_EQ(shared, 2 * kRounds);
    EXPECT_FALSE(mutex.IsLocked());
}
