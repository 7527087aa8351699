// The byte strings a message keeps with the COM task allocator: a string of
// the length already held is copied over it, so reframing a message without
// changing its size allocates nothing; any other length takes a block of its
// own.
#include <gtest/gtest.h>

#include <vector>

#include "HeapCount.h"
#include "midi/TaskMemBytes.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes Held(const TaskMemBytes& bytes) { return Bytes(bytes.Data(), bytes.Data() + bytes.Size()); }

}  // namespace

TEST(TaskMemBytesTest, AStringOfTheLengthHeldIsCopiedOverIt)
{
    struct Case {
        const char* name;
        Bytes first, second;
        bool sameBlock;
    };
    const Case cases[] = {
        {"the same length: the same block", {0xF0, 0x11, 0x03}, {0xF0, 0x11, 0x00}, true},
        {"a longer string: a block of its own", {0xF0, 0x11}, {0xF0, 0x11, 0x06}, false},
        {"a shorter string: a block of its own", {0xF0, 0x11, 0x06}, {0xF7}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskMemBytes bytes;
        ASSERT_TRUE(bytes.Assign(c.first.data(), static_cast<DWORD>(c.first.size())));
        const BYTE* block = bytes.Data();
        ASSERT_TRUE(bytes.Assign(c.second.data(), static_cast<DWORD>(c.second.size())));
        EXPECT_TRUE(bytes.IsHeld());
        EXPECT_EQ(c.second, Held(bytes));
        EXPECT_EQ(c.sameBlock, bytes.Data() == block);
    }

    TaskMemBytes bytes;
    const Bytes three = {1, 2, 3};
    ASSERT_TRUE(bytes.Assign(three.data(), 3));
    ASSERT_TRUE(bytes.Assign(bytes.Data(), 3)) << "its own bytes";
    EXPECT_EQ(three, Held(bytes));
}

// What a send does with a message's last-sent memory after ResetLastSent,
// and after its framing was set: no allocation.
TEST(TaskMemBytesTest, AForgottenOrReservedBlockTakesTheNextStringOfItsLength)
{
    const Bytes three = {1, 2, 3};
    const Bytes other = {4, 5, 6};

    TaskMemBytes forgotten;
    ASSERT_TRUE(forgotten.Assign(three.data(), 3));
    forgotten.Forget();
    EXPECT_FALSE(forgotten.IsHeld());
    EXPECT_EQ(0u, forgotten.Size());
    EXPECT_FALSE(forgotten.Equals(three.data(), 3));
    heapcount::Counting afterForget;
    ASSERT_TRUE(forgotten.Assign(other.data(), 3));
    afterForget.Stop();
    EXPECT_EQ(0, afterForget.Allocations());
    EXPECT_EQ(other, Held(forgotten));

    TaskMemBytes reserved;
    reserved.Reserve(3);
    EXPECT_FALSE(reserved.IsHeld());
    heapcount::Counting afterReserve;
    ASSERT_TRUE(reserved.Assign(three.data(), 3));
    reserved.Reserve(3);
    afterReserve.Stop();
    EXPECT_EQ(0, afterReserve.Allocations());
    EXPECT_TRUE(reserved.Equals(three.data(), 3)) << "a reservation of the length held keeps the string";
    reserved.Reserve(4);
    EXPECT_FALSE(reserved.IsHeld()) << "a reservation of another length drops it";
    ASSERT_TRUE(reserved.Assign(other.data(), 3));
    EXPECT_EQ(other, Held(reserved));
}
