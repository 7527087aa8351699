/*
 * Swaps the allocation functions that the program image imports for hooks, which report to one
 * shared counter and then pass the call on. The first Counting installs the hooks and they stay in
 * place; from then on a flag decides whether they count. A per-thread depth, raised by NotCounted,
 * exempts the allocations of its thread, and the first eight counted ones leave a call stack for
 * Origins to print. Counter and traces are globals that each new Counting resets, so results must
 * be read before the next one starts.
 */
#include "HeapCount.h"

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <mutex>

#include "ImportPatch.h"

namespace heapcount {
namespace {

// Stored with release after the counter and traces are reset, and loaded with acquire in Note, so
// a hook that sees true also sees the reset.
std::atomic<bool> g_counting{false};
std::atomic<long long> g_allocations{0};

// ---- Scopes not counted: a depth per thread, in a Win32 TLS slot ----------
// (A C++ thread_local would allocate on a thread's first use, inside the
// very hooks that count.)

std::atomic<DWORD> g_depthSlot{TLS_OUT_OF_INDEXES};

DWORD DepthSlot()
{
    DWORD slot = g_depthSlot.load();
    if (slot != TLS_OUT_OF_INDEXES)
        return slot;
    const DWORD mine = TlsAlloc();
    // Two threads may both get here with a slot of their own. One exchange succeeds; the other
    // fails and loads the winner's index into slot, so that thread gives its own slot back and
    // both use the same one.
    if (g_depthSlot.compare_exchange_strong(slot, mine))
        return mine;
    TlsFree(mine);
    return slot;
}

// The depth is stored in the slot's pointer value itself, so no memory is needed for it. A new
// slot reads null on each thread, which is depth 0: counted.
std::intptr_t Depth() { return reinterpret_cast<std::intptr_t>(TlsGetValue(DepthSlot())); }
void SetDepth(std::intptr_t depth) { TlsSetValue(DepthSlot(), reinterpret_cast<void*>(depth)); }

// ---- Where the first allocations came from -----------------------------------

const int kTraced = 8;
const int kTraceDepth = 24;
// The hook and Note are not the allocation's origin.
const int kFramesSkipped = 2;

// The frames and offsets mean something only once complete is true; Record sets it last and
// Origins tests it first.
struct Trace {
    std::atomic<bool> complete{false};
    USHORT frames = 0;
    std::uintptr_t offsets[kTraceDepth] = {};
};
Trace g_traces[kTraced];

void Record(long long index)
{
    // From the ninth allocation on, index 8, only the counter moves. Indexes come from fetch_add,
    // so no two threads write the same trace during a count.
    if (index >= kTraced)
        return;
    Trace& trace = g_traces[index];
    // On the stack, because a heap buffer would call a hook again from inside Note.
    void* frames[kTraceDepth];
    trace.frames = CaptureStackBackTrace(kFramesSkipped, kTraceDepth, frames, nullptr);
    const auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
    // Offsets from the image base do not depend on where the image was loaded: with the base at
    // 0x140000000, return address 0x140001234 becomes 0x1234. A frame in another module gives an
    // offset outside the image.
    for (USHORT i = 0; i < trace.frames; ++i)
        trace.offsets[i] = reinterpret_cast<std::uintptr_t>(frames[i]) - base;
    trace.complete = true;
}

// Called by every hook before it allocates.
void Note()
{
    if (!g_counting.load(std::memory_order_acquire))
        return;
    // The slot calls set the thread's last error; the caller may be between
    // a failed call and its GetLastError.
    const DWORD lastError = GetLastError();
    // fetch_add returns the count before this allocation, so the first one gets trace 0. The
    // request is what counts, even if the real function then fails.
    if (Depth() == 0)
        Record(g_allocations.fetch_add(1));
    SetLastError(lastError);
}

// ---- The hooks ----------------------------------------------------------------------

enum Import {
    // Each value is an index into g_original. A new hook needs a value before kImportCount, a
    // function with the import's signature and a row in RedirectOnce.
    kMalloc,
    kCalloc,
    kRealloc,
    kStrdup,
    kStrdupPosix,
    kWcsdup,
    kAlignedMalloc,
    kAlignedRealloc,
    kCoTaskMemAlloc,
    kCoTaskMemRealloc,
    kHeapAlloc,
    kHeapReAlloc,
    kGlobalAlloc,
    kGlobalReAlloc,
    kLocalAlloc,
    kLocalReAlloc,
    kSysAllocString,
    kSysAllocStringLen,
    kSysAllocStringByteLen,
    kSysReAllocString,
    kSysReAllocStringLen,
    kImportCount
};

// Receives the addresses the imports held. An entry stays null when the program does not import
// that function, and its hook is then not reached through the import table.
void* g_original[kImportCount];

template <class Function>
Function Original(Import which)
{
    // The cast checks nothing: Function must repeat the import's parameters, result and calling
    // convention, as __cdecl and WINAPI clean the stack differently on 32-bit x86.
    return reinterpret_cast<Function>(g_original[which]);
}

void* __cdecl Malloc(size_t size)
{
    Note();
    // Calling malloc by name here would go through the redirected import and come back into this
    // hook without end.
    return Original<void*(__cdecl*)(size_t)>(kMalloc)(size);
}
void* __cdecl Calloc(size_t count, size_t size)
{
    Note();
    return Original<void*(__cdecl*)(size_t, size_t)>(kCalloc)(count, size);
}
// A re-allocation to size 0 frees; every other one may hand back new memory.
void* __cdecl Realloc(void* block, size_t size)
{
    if (size != 0)
        Note();
    return Original<void*(__cdecl*)(void*, size_t)>(kRealloc)(block, size);
}
char* __cdecl Strdup(const char* text)
{
    Note();
    return Original<char*(__cdecl*)(const char*)>(kStrdup)(text);
}
char* __cdecl StrdupPosix(const char* text)
{
    Note();
    return Original<char*(__cdecl*)(const char*)>(kStrdupPosix)(text);
}
wchar_t* __cdecl Wcsdup(const wchar_t* text)
{
    Note();
    return Original<wchar_t*(__cdecl*)(const wchar_t*)>(kWcsdup)(text);
}
void* __cdecl AlignedMalloc(size_t size, size_t alignment)
{
    Note();
    return Original<void*(__cdecl*)(size_t, size_t)>(kAlignedMalloc)(size, alignment);
}
void* __cdecl AlignedRealloc(void* block, size_t size, size_t alignment)
{
    // Size 0 frees the block, as in Realloc, so it is not counted.
    if (size != 0)
        Note();
    return Original<void*(__cdecl*)(void*, size_t, size_t)>(kAlignedRealloc)(block, size, alignment);
}
LPVOID WINAPI TaskMemAlloc(SIZE_T size)
{
    Note();
    return Original<LPVOID(WINAPI*)(SIZE_T)>(kCoTaskMemAlloc)(size);
}
LPVOID WINAPI TaskMemRealloc(LPVOID block, SIZE_T size)
{
    if (size != 0)
        Note();
    return Original<LPVOID(WINAPI*)(LPVOID, SIZE_T)>(kCoTaskMemRealloc)(block, size);
}
LPVOID WINAPI HeapAllocCounted(HANDLE heap, DWORD flags, SIZE_T size)
{
    Note();
    return Original<LPVOID(WINAPI*)(HANDLE, DWORD, SIZE_T)>(kHeapAlloc)(heap, flags, size);
}
LPVOID WINAPI HeapReAllocCounted(HANDLE heap, DWORD flags, LPVOID block, SIZE_T size)
{
    // Counted at any size, and also when the block is resized in place.
    Note();
    return Original<LPVOID(WINAPI*)(HANDLE, DWORD, LPVOID, SIZE_T)>(kHeapReAlloc)(heap, flags, block, size);
}
HGLOBAL WINAPI GlobalAllocCounted(UINT flags, SIZE_T size)
{
    Note();
    return Original<HGLOBAL(WINAPI*)(UINT, SIZE_T)>(kGlobalAlloc)(flags, size);
}
HGLOBAL WINAPI GlobalReAllocCounted(HGLOBAL block, SIZE_T size, UINT flags)
{
    // Size comes before flags here, the reverse of GlobalAlloc; both are integers, so a swap would
    // still compile.
    Note();
    return Original<HGLOBAL(WINAPI*)(HGLOBAL, SIZE_T, UINT)>(kGlobalReAlloc)(block, size, flags);
}
HLOCAL WINAPI LocalAllocCounted(UINT flags, SIZE_T size)
{
    Note();
    return Original<HLOCAL(WINAPI*)(UINT, SIZE_T)>(kLocalAlloc)(flags, size);
}
HLOCAL WINAPI LocalReAllocCounted(HLOCAL block, SIZE_T size, UINT flags)
{
    Note();
    return Original<HLOCAL(WINAPI*)(HLOCAL, SIZE_T, UINT)>(kLocalReAlloc)(block, size, flags);
}
BSTR WINAPI SysAllocStringCounted(const OLECHAR* text)
{
    Note();
    return Original<BSTR(WINAPI*)(const OLECHAR*)>(kSysAllocString)(text);
}
BSTR WINAPI SysAllocStringLenCounted(const OLECHAR* text, UINT length)
{
    Note();
    return Original<BSTR(WINAPI*)(const OLECHAR*, UINT)>(kSysAllocStringLen)(text, length);
}
BSTR WINAPI SysAllocStringByteLenCounted(LPCSTR text, UINT length)
{
    Note();
    return Original<BSTR(WINAPI*)(LPCSTR, UINT)>(kSysAllocStringByteLen)(text, length);
}
INT WINAPI SysReAllocStringCounted(BSTR* text, const OLECHAR* from)
{
    Note();
    return Original<INT(WINAPI*)(BSTR*, const OLECHAR*)>(kSysReAllocString)(text, from);
}
INT WINAPI SysReAllocStringLenCounted(BSTR* text, const OLECHAR* from, UINT length)
{
    Note();
    return Original<INT(WINAPI*)(BSTR*, const OLECHAR*, UINT)>(kSysReAllocStringLen)(text, from, length);
}

template <class Function>
ImportRedirect Redirect(const char* name, Function hook, Import which)
{
    // The name, hook and index must belong together, since the hook later casts whatever address
    // is stored under its index.
    return ImportRedirect{name, reinterpret_cast<void*>(hook), &g_original[which]};
}

void RedirectOnce()
{
    static std::once_flag redirected;
    std::call_once(redirected, [] {
        // Takes the slot before any hook is live, so that Note finds it ready and need not call
        // TlsAlloc in the middle of an allocation.
        DepthSlot();
        const ImportRedirect redirects[] = {
            Redirect("malloc", &Malloc, kMalloc),
            Redirect("calloc", &Calloc, kCalloc),
            Redirect("realloc", &Realloc, kRealloc),
            Redirect("_strdup", &Strdup, kStrdup),
            Redirect("strdup", &StrdupPosix, kStrdupPosix),
            Redirect("_wcsdup", &Wcsdup, kWcsdup),
            Redirect("_aligned_malloc", &AlignedMalloc, kAlignedMalloc),
            Redirect("_aligned_realloc", &AlignedRealloc, kAlignedRealloc),
            Redirect("CoTaskMemAlloc", &TaskMemAlloc, kCoTaskMemAlloc),
            Redirect("CoTaskMemRealloc", &TaskMemRealloc, kCoTaskMemRealloc),
            Redirect("HeapAlloc", &HeapAllocCounted, kHeapAlloc),
            Redirect("HeapReAlloc", &HeapReAllocCounted, kHeapReAlloc),
            Redirect("GlobalAlloc", &GlobalAllocCounted, kGlobalAlloc),
            Redirect("GlobalReAlloc", &GlobalReAllocCounted, kGlobalReAlloc),
            Redirect("LocalAlloc", &LocalAllocCounted, kLocalAlloc),
            Redirect("LocalReAlloc", &LocalReAllocCounted, kLocalReAlloc),
            Redirect("SysAllocString", &SysAllocStringCounted, kSysAllocString),
            Redirect("SysAllocStringLen", &SysAllocStringLenCounted, kSysAllocStringLen),
            Redirect("SysAllocStringByteLen", &SysAllocStringByteLenCounted, kSysAllocStringByteLen),
            Redirect("SysReAllocString", &SysReAllocStringCounted, kSysReAllocString),
            Redirect("SysReAllocStringLen", &SysReAllocStringLenCounted, kSysReAllocStringLen),
        };
        RedirectImports(redirects, sizeof redirects / sizeof redirects[0]);
    });
}

}  // namespace

Counting::Counting()
{
    RedirectOnce();
    // Clearing the flag is enough: Origins skips such a trace, and Record overwrites its old
    // frames.
    for (Trace& trace : g_traces)
        trace.complete = false;
    g_allocations = 0;
    // Comes last, so that setting up the hooks and resetting the globals is not counted.
    g_counting.store(true, std::memory_order_release);
}

Counting::~Counting() { Stop(); }

void Counting::Stop()
{
    // Makes a second Stop harmless: destroying a Counting that was already stopped does not switch
    // off another one started since.
    if (m_running)
        g_counting.store(false, std::memory_order_release);
    m_running = false;
}

// Keeps its value after Stop until the next Counting sets it to zero.
long long Counting::Allocations() const { return g_allocations.load(); }

std::string Counting::Origins() const
{
    std::string lines;
    char offset[32];
    for (const Trace& trace : g_traces) {
        if (!trace.complete)
            continue;
        lines += "allocated at";
        for (USHORT i = 0; i < trace.frames; ++i) {
            // The longest text is 4 characters, 16 hex digits and the terminator, 21 bytes in all,
            // which fits the 32.
            std::snprintf(offset, sizeof offset, " +0x%llx", static_cast<unsigned long long>(trace.offsets[i]));
            lines += offset;
        }
        lines += '\n';
    }
    return lines;
}

// A depth rather than a flag lets scopes nest: when an inner one ends, 2 drops to 1 and the thread
// stays exempt. The scope must end on the thread that opened it.
NotCounted::NotCounted() { SetDepth(Depth() + 1); }

NotCounted::~NotCounted() { SetDepth(Depth() - 1); }

}  // namespace heapcount
