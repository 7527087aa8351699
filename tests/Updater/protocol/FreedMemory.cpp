/*
 * Replaces the program's global operator delete so that, while a FreedMemory lives, each non-null
 * address goes into a fixed array before it is freed. The constructor restarts the count before it
 * switches the watching on; the destructor only switches it off, so the log stays. Lookups scan
 * the slots filled so far.
 */
#include "FreedMemory.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// A fixed log: operator delete must not allocate.
constexpr std::size_t kCapacity = 1 << 16;
const void* g_freed[kCapacity];
std::atomic<std::size_t> g_count{0};
std::atomic<bool> g_watching{false};

void Note(const void* address)
{
    if (address == nullptr || !g_watching.load(std::memory_order_acquire)) {
        return;
    }
    // The count runs on past the capacity, which is how Overflowed tells that addresses went
    // unrecorded.
    const std::size_t slot = g_count.fetch_add(1);
    if (slot < kCapacity) {
        g_freed[slot] = address;
    }
}

}  // namespace

void operator delete(void* address) noexcept
{
    Note(address);
    std::free(address);
}

void operator delete(void* address, std::size_t) noexcept
{
    Note(address);
    std::free(address);
}

FreedMemory::FreedMemory()
{
    g_count = 0;
    g_watching.store(true, std::memory_order_release);
}

FreedMemory::~FreedMemory() { g_watching = false; }

bool FreedMemory::WasFreed(const void* address) const
{
    const std::size_t count = g_count.load() < kCapacity ? g_count.load() : kCapacity;
    for (std::size_t i = 0; i < count; ++i) {
        if (g_freed[i] == address) {
            return true;
        }
    }
    return false;
}

bool FreedMemory::Overflowed() const { return g_count.load() > kCapacity; }
