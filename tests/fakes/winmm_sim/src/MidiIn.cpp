// midiIn* as the system documents them, on the simulated input ports.

#include "PortRules.h"

#include <cstring>

using namespace winmm_sim;
using namespace winmm_sim::detail;

namespace {

template <typename Caps>
MMRESULT GetCaps(UINT_PTR portIndex, Caps* caps, UINT size, void (*copyName)(const std::string&, Caps&))
{
    if (const MMRESULT failure = BeginCall(Call::InGetDevCaps)) {
        return failure;
    }
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    if (portIndex >= state.inPorts.size()) {
        return MMSYSERR_BADDEVICEID;
    }
    if (caps == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    Caps full = {};
    full.wMid = 0xFFFF;  // MM_UNMAPPED
    full.wPid = static_cast<WORD>(portIndex);
    full.vDriverVersion = 0x0100;
    copyName(state.inPorts[portIndex].name, full);
    std::memcpy(caps, &full, size < sizeof full ? size : sizeof full);
    return MMSYSERR_NOERROR;
}

void CopyNameA(const std::string& name, MIDIINCAPSA& caps)
{
    std::strncpy(caps.szPname, name.c_str(), MAXPNAMELEN - 1);
}

void CopyNameW(const std::string& name, MIDIINCAPSW& caps)
{
    for (std::size_t i = 0; i < name.size() && i < MAXPNAMELEN - 1; ++i) {
        caps.szPname[i] = static_cast<unsigned char>(name[i]);
    }
}

} // namespace

UINT WINAPI midiInGetNumDevs(void)
{
    BeginCall(Call::InGetNumDevs);
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    return static_cast<UINT>(state.inPorts.size());
}

MMRESULT WINAPI midiInGetDevCapsA(UINT_PTR uDeviceID, LPMIDIINCAPSA pmic, UINT cbmic)
{
    return GetCaps(uDeviceID, pmic, cbmic, &CopyNameA);
}

MMRESULT WINAPI midiInGetDevCapsW(UINT_PTR uDeviceID, LPMIDIINCAPSW pmic, UINT cbmic)
{
    return GetCaps(uDeviceID, pmic, cbmic, &CopyNameW);
}

MMRESULT WINAPI midiInOpen(LPHMIDIIN phmi, UINT uDeviceID, DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen)
{
    return OpenPort(Call::InOpen, true, reinterpret_cast<void**>(phmi), uDeviceID, dwCallback, dwInstance, fdwOpen);
}

MMRESULT WINAPI midiInClose(HMIDIIN hmi)
{
    return ClosePort(Call::InClose, true, hmi);
}

MMRESULT WINAPI midiInPrepareHeader(HMIDIIN hmi, LPMIDIHDR pmh, UINT cbmh)
{
    return PrepareHeader(Call::InPrepareHeader, true, hmi, pmh, cbmh);
}

MMRESULT WINAPI midiInUnprepareHeader(HMIDIIN hmi, LPMIDIHDR pmh, UINT cbmh)
{
    return UnprepareHeader(Call::InUnprepareHeader, true, hmi, pmh, cbmh);
}

MMRESULT WINAPI midiInAddBuffer(HMIDIIN hmi, LPMIDIHDR pmh, UINT cbmh)
{
    if (const MMRESULT failure = BeginCall(Call::InAddBuffer, pmh)) {
        return failure;
    }
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    Connection* connection = Find(state, hmi, true);
    if (connection == nullptr) {
        return MMSYSERR_INVALHANDLE;
    }
    if (const MMRESULT invalid = CheckHeader(state, Call::InAddBuffer, hmi, pmh, cbmh)) {
        return invalid;
    }
    if ((pmh->dwFlags & MHDR_PREPARED) == 0) {
        Violation(state, "midiInAddBuffer: buffer added unprepared");
        return MIDIERR_UNPREPARED;
    }
    if (IsQueued(state, pmh)) {
        Violation(state, "midiInAddBuffer: buffer added while the port still holds it");
        return MIDIERR_STILLPLAYING;
    }
    pmh->dwFlags = (pmh->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    pmh->dwBytesRecorded = 0;
    connection->queue.push_back(pmh);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiInStart(HMIDIIN hmi)
{
    if (const MMRESULT failure = BeginCall(Call::InStart)) {
        return failure;
    }
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    Connection* connection = Find(state, hmi, true);
    if (connection == nullptr) {
        return MMSYSERR_INVALHANDLE;
    }
    connection->started = true;
    return MMSYSERR_NOERROR;
}

// Buffers stay with the port; the simulated device never leaves a buffer
// partly filled, so there is none to return.
MMRESULT WINAPI midiInStop(HMIDIIN hmi)
{
    if (const MMRESULT failure = BeginCall(Call::InStop)) {
        return failure;
    }
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    Connection* connection = Find(state, hmi, true);
    if (connection == nullptr) {
        return MMSYSERR_INVALHANDLE;
    }
    connection->started = false;
    return MMSYSERR_NOERROR;
}

// Stops input and returns every buffer to the program, marked done.
MMRESULT WINAPI midiInReset(HMIDIIN hmi)
{
    if (const MMRESULT failure = BeginCall(Call::InReset)) {
        return failure;
    }
    State& state = Sim();
    std::deque<MIDIHDR*> returned;
    Callback callback;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        Connection* connection = Find(state, hmi, true);
        if (connection == nullptr) {
            return MMSYSERR_INVALHANDLE;
        }
        connection->started = false;
        returned.swap(connection->queue);
        for (MIDIHDR* header : returned) {
            header->dwBytesRecorded = 0;
            header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
        }
        callback = connection->callback;
    }
    const std::uintptr_t handle = reinterpret_cast<std::uintptr_t>(hmi);
    for (MIDIHDR* header : returned) {
        Deliver([=] { Invoke(callback, handle, MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(header), 0); });
    }
    return MMSYSERR_NOERROR;
}
