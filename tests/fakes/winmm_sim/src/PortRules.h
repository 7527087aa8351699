#pragma once

// What midiIn* and midiOut* share: counting ports, reporting their
// capabilities, opening and closing them, preparing, queueing and returning
// headers, with the real calls' checks.

#include "SimState.h"

#include <cstring>
#include <functional>
#include <type_traits>

namespace winmm_sim {
namespace detail {

UINT PortCount(Call call, bool isInput);

// The checks of a capabilities call; on success name holds the port's name.
MMRESULT PortName(Call call, bool isInput, UINT_PTR portIndex, bool haveCaps, std::string& name);
void CopyName(const std::string& name, CHAR (&to)[MAXPNAMELEN]);
void CopyName(const std::string& name, WCHAR (&to)[MAXPNAMELEN]);

// midiIn/OutGetDevCaps for each of MIDIINCAPSA/W and MIDIOUTCAPSA/W: copies
// as much of the port's capabilities as size allows.
template <typename Caps>
MMRESULT GetCaps(Call call, bool isInput, UINT_PTR portIndex, Caps* caps, UINT size)
{
    std::string name;
    if (const MMRESULT failure = PortName(call, isInput, portIndex, caps != nullptr, name)) {
        return failure;
    }
    Caps full = {};
    full.wMid = 0xFFFF;  // MM_UNMAPPED
    full.wPid = static_cast<WORD>(portIndex);
    full.vDriverVersion = 0x0100;
    if constexpr (std::is_same_v<Caps, MIDIOUTCAPSA> || std::is_same_v<Caps, MIDIOUTCAPSW>) {
        full.wTechnology = MOD_MIDIPORT;
    }
    CopyName(name, full.szPname);
    std::memcpy(caps, &full, size < sizeof full ? size : sizeof full);
    return MMSYSERR_NOERROR;
}

MMRESULT OpenPort(Call call, bool isInput, void** handle, UINT portIndex, DWORD_PTR function, DWORD_PTR instance,
                  DWORD flags);
MMRESULT ClosePort(Call call, bool isInput, const void* handle);
MMRESULT PrepareHeader(Call call, bool isInput, const void* handle, LPMIDIHDR header, UINT size);
MMRESULT UnprepareHeader(Call call, bool isInput, const void* handle, LPMIDIHDR header, UINT size);

// A call on an open port: logs it (with header, if it is given one), then
// runs then under the lock when handle is an open port of that direction.
MMRESULT PortCall(Call call, const MIDIHDR* header, bool isInput, const void* handle,
                  const std::function<MMRESULT(State&, Connection&)>& then);

// A call on an open port given a header: as PortCall, and then runs only
// when the header may be used.
MMRESULT HeaderCall(Call call, bool isInput, const void* handle, LPMIDIHDR header, UINT size,
                    const std::function<MMRESULT(State&, Connection&)>& then);

// Hands a checked header to the port (midiInAddBuffer, midiOutLongMsg): it
// must be prepared and held by no port. The texts name each misuse.
MMRESULT QueueHeader(State& state, Call call, Connection& connection, LPMIDIHDR header, const char* unprepared,
                     const char* stillHeld);

// Takes back every header the port holds, marks it done and returns each to
// the program with message (midiInReset, midiOutReset). onReset first does,
// under the lock, what else the reset changes on the port.
MMRESULT ReturnAll(Call call, bool isInput, const void* handle, UINT message,
                   void (*onReset)(State&, Connection&, const std::deque<MIDIHDR*>& returned));

}  // namespace detail
}  // namespace winmm_sim
