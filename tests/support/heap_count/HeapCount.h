#pragma once
// Counts the heap allocations that the program's own code makes, on every
// thread: the C heap (malloc, calloc, realloc, strdup and their kin, and so
// operator new, which allocates through malloc), the COM task allocator
// (CoTaskMemAlloc, CoTaskMemRealloc), the Win32 heaps (HeapAlloc,
// HeapReAlloc, GlobalAlloc, LocalAlloc and their re-allocations) and BSTRs
// (SysAllocString and kin). The first count redirects these imports of the
// program image (ImportPatch.h), so every object linked into the program is
// covered whatever its architecture or how it calls them.
//
// Not counted: allocations that Windows' own libraries make inside a call
// (a critical section's debug record, a multimedia timer's entry), memory
// mapped with VirtualAlloc, and allocations made on a thread while a
// NotCounted scope lives there (a fake's own bookkeeping).
#include <string>

namespace heapcount {

// Counts from its construction until Stop or its destruction. One at a time.
class Counting {
public:
    Counting();
    ~Counting();
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;

    void Stop();
    long long Allocations() const;
    // Where the first few allocations were made: one line each, the return
    // addresses of its call stack as offsets into the program image (add the
    // image base that objdump -p shows to read them with addr2line). Call it
    // after Stop: it allocates.
    std::string Origins() const;

private:
    bool m_running = true;
};

// While one lives on a thread, that thread's allocations are not counted:
// what a fake host or a fake clock allocates for its own records is no part
// of the code under measure. Nests.
class NotCounted {
public:
    NotCounted();
    ~NotCounted();
    NotCounted(const NotCounted&) = delete;
    NotCounted& operator=(const NotCounted&) = delete;
};

}  // namespace heapcount
