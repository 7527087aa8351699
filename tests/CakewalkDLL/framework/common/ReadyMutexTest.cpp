// A mutex of the busy paths is set up when it is made, not at its first lock:
// that lock allocates nothing (every allocation counted,
// tests/support/heap_count).
#include <gtest/gtest.h>

#include <mutex>

#include "common/ReadyMutex.h"
#include "HeapCount.h"

TEST(ReadyMutexTest, TheFirstLockAllocatesNothing)
{
    CReadyMutex mutex;
    heapcount::Counting count;
    {
        std::lock_guard<std::mutex> first(mutex);
    }
    count.Stop();
    EXPECT_EQ(0, count.Allocations()) << count.Origins();
    EXPECT_TRUE(mutex.try_lock()) << "and it is free again";
    mutex.unlock();
}
