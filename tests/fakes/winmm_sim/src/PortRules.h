#pragma once

// What midiIn* and midiOut* share: opening and closing a port, preparing and
// unpreparing headers, with the real calls' checks.

#include "SimState.h"

namespace winmm_sim {
namespace detail {

MMRESULT OpenPort(Call call, bool isInput, void** handle, UINT portIndex, DWORD_PTR function, DWORD_PTR instance,
                  DWORD flags);
MMRESULT ClosePort(Call call, bool isInput, const void* handle);
MMRESULT PrepareHeader(Call call, bool isInput, const void* handle, LPMIDIHDR header, UINT size);
MMRESULT UnprepareHeader(Call call, bool isInput, const void* handle, LPMIDIHDR header, UINT size);

// The checks every call given a header makes; the caller holds the lock.
// Returns 0 when the header may be used.
MMRESULT CheckHeader(State& state, Call call, const void* handle, const MIDIHDR* header, UINT size);

// Whether some port holds header now; the caller holds the lock.
bool IsQueued(State& state, const MIDIHDR* header);

} // namespace detail
} // namespace winmm_sim
