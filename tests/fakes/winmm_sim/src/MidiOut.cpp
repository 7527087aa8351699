// midiOut* as the system documents them, on the simulated output ports.

#include "PortRules.h"

#include <cstring>

using namespace winmm_sim;
using namespace winmm_sim::detail;

namespace {

template <typename Caps>
MMRESULT GetCaps(UINT_PTR portIndex, Caps* caps, UINT size, void (*copyName)(const std::string&, Caps&))
{
    if (const MMRESULT failure = BeginCall(Call::OutGetDevCaps)) {
        return failure;
    }
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    if (portIndex >= state.outPorts.size()) {
        return MMSYSERR_BADDEVICEID;
    }
    if (caps == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    Caps full = {};
    full.wMid = 0xFFFF;  // MM_UNMAPPED
    full.wPid = static_cast<WORD>(portIndex);
    full.vDriverVersion = 0x0100;
    full.wTechnology = MOD_MIDIPORT;
    copyName(state.outPorts[portIndex].name, full);
    std::memcpy(caps, &full, size < sizeof full ? size : sizeof full);
    return MMSYSERR_NOERROR;
}

void CopyNameA(const std::string& name, MIDIOUTCAPSA& caps)
{
    std::strncpy(caps.szPname, name.c_str(), MAXPNAMELEN - 1);
}

void CopyNameW(const std::string& name, MIDIOUTCAPSW& caps)
{
    for (std::size_t i = 0; i < name.size() && i < MAXPNAMELEN - 1; ++i) {
        caps.szPname[i] = static_cast<unsigned char>(name[i]);
    }
}

} // namespace

UINT WINAPI midiOutGetNumDevs(void)
{
    BeginCall(Call::OutGetNumDevs);
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    return static_cast<UINT>(state.outPorts.size());
}

MMRESULT WINAPI midiOutGetDevCapsA(UINT_PTR uDeviceID, LPMIDIOUTCAPSA pmoc, UINT cbmoc)
{
    return GetCaps(uDeviceID, pmoc, cbmoc, &CopyNameA);
}

MMRESULT WINAPI midiOutGetDevCapsW(UINT_PTR uDeviceID, LPMIDIOUTCAPSW pmoc, UINT cbmoc)
{
    return GetCaps(uDeviceID, pmoc, cbmoc, &CopyNameW);
}

MMRESULT WINAPI midiOutOpen(LPHMIDIOUT phmo, UINT uDeviceID, DWORD_PTR dwCallback, DWORD_PTR dwInstance,
                            DWORD fdwOpen)
{
    return OpenPort(Call::OutOpen, false, reinterpret_cast<void**>(phmo), uDeviceID, dwCallback, dwInstance,
                    fdwOpen);
}

MMRESULT WINAPI midiOutClose(HMIDIOUT hmo)
{
    return ClosePort(Call::OutClose, false, hmo);
}

MMRESULT WINAPI midiOutPrepareHeader(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh)
{
    return PrepareHeader(Call::OutPrepareHeader, false, hmo, pmh, cbmh);
}

MMRESULT WINAPI midiOutUnprepareHeader(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh)
{
    return UnprepareHeader(Call::OutUnprepareHeader, false, hmo, pmh, cbmh);
}

// Returns once the message has gone out, as the system does.
MMRESULT WINAPI midiOutShortMsg(HMIDIOUT hmo, DWORD dwMsg)
{
    if (const MMRESULT failure = BeginCall(Call::OutShortMsg)) {
        return failure;
    }
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    Connection* connection = Find(state, hmo, false);
    if (connection == nullptr) {
        return MMSYSERR_INVALHANDLE;
    }
    state.outPorts[connection->port].wire.push_back(ShortMessage(
        static_cast<BYTE>(dwMsg), static_cast<BYTE>(dwMsg >> 8), static_cast<BYTE>(dwMsg >> 16)));
    return MMSYSERR_NOERROR;
}

// Queues the message; it reaches the device when it finishes (see
// Completion), and the program is told with MOM_DONE.
MMRESULT WINAPI midiOutLongMsg(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh)
{
    if (const MMRESULT failure = BeginCall(Call::OutLongMsg, pmh)) {
        return failure;
    }
    State& state = Sim();
    {
        std::lock_guard<std::mutex> lock(state.lock);
        Connection* connection = Find(state, hmo, false);
        if (connection == nullptr) {
            return MMSYSERR_INVALHANDLE;
        }
        if (const MMRESULT invalid = CheckHeader(state, Call::OutLongMsg, hmo, pmh, cbmh)) {
            return invalid;
        }
        if ((pmh->dwFlags & MHDR_PREPARED) == 0) {
            Violation(state, "midiOutLongMsg: message sent unprepared");
            return MIDIERR_UNPREPARED;
        }
        if (IsQueued(state, pmh)) {
            Violation(state, "midiOutLongMsg: message sent again while the port still holds it");
            return MIDIERR_STILLPLAYING;
        }
        pmh->dwFlags = (pmh->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
        connection->queue.push_back(pmh);
    }
    ScheduleOutput(reinterpret_cast<std::uintptr_t>(hmo), pmh);
    return MMSYSERR_NOERROR;
}

// Cuts off every pending message and returns it to the program, marked done.
MMRESULT WINAPI midiOutReset(HMIDIOUT hmo)
{
    if (const MMRESULT failure = BeginCall(Call::OutReset)) {
        return failure;
    }
    State& state = Sim();
    std::deque<MIDIHDR*> returned;
    Callback callback;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        Connection* connection = Find(state, hmo, false);
        if (connection == nullptr) {
            return MMSYSERR_INVALHANDLE;
        }
        returned.swap(connection->queue);
        for (MIDIHDR* header : returned) {
            header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
        }
        state.outPorts[connection->port].aborted += returned.size();
        callback = connection->callback;
    }
    const std::uintptr_t handle = reinterpret_cast<std::uintptr_t>(hmo);
    for (MIDIHDR* header : returned) {
        Deliver([=] { Invoke(callback, handle, MOM_DONE, reinterpret_cast<DWORD_PTR>(header), 0); });
    }
    return MMSYSERR_NOERROR;
}
