// midiOut* as the system documents them, on the simulated output ports.

#include "PortRules.h"

using namespace winmm_sim;
using namespace winmm_sim::detail;

namespace {

// Counts the messages a reset cut off.
void CountAborted(State& state, Connection& connection, const std::deque<MIDIHDR*>& returned)
{
    state.outPorts[connection.port].aborted += returned.size();
}

}  // namespace

UINT WINAPI midiOutGetNumDevs(void) { return PortCount(Call::OutGetNumDevs, false); }

MMRESULT WINAPI midiOutGetDevCapsA(UINT_PTR uDeviceID, LPMIDIOUTCAPSA pmoc, UINT cbmoc)
{
    return GetCaps(Call::OutGetDevCaps, false, uDeviceID, pmoc, cbmoc);
}

MMRESULT WINAPI midiOutGetDevCapsW(UINT_PTR uDeviceID, LPMIDIOUTCAPSW pmoc, UINT cbmoc)
{
    return GetCaps(Call::OutGetDevCaps, false, uDeviceID, pmoc, cbmoc);
}

MMRESULT WINAPI midiOutOpen(LPHMIDIOUT phmo, UINT uDeviceID, DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen)
{
    return OpenPort(Call::OutOpen, false, reinterpret_cast<void**>(phmo), uDeviceID, dwCallback, dwInstance, fdwOpen);
}

MMRESULT WINAPI midiOutClose(HMIDIOUT hmo) { return ClosePort(Call::OutClose, false, hmo); }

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
    const WireMessage message =
        ShortMessage(static_cast<BYTE>(dwMsg), static_cast<BYTE>(dwMsg >> 8), static_cast<BYTE>(dwMsg >> 16));
    UINT port = 0;
    const MMRESULT result = PortCall(Call::OutShortMsg, nullptr, false, hmo, [&](State& state, Connection& connection) {
        if (const MMRESULT unplugged = RequireDevice(state, connection)) {
            return unplugged;
        }
        state.outPorts[connection.port].wire.push_back(message);
        port = connection.port;
        return MMRESULT(MMSYSERR_NOERROR);
    });
    if (result == MMSYSERR_NOERROR) {
        ToDevice(port, message);
    }
    return result;
}

// Queues the message; it reaches the device when it finishes (see
// Completion), and the program is told with MOM_DONE.
MMRESULT WINAPI midiOutLongMsg(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh)
{
    const MMRESULT result =
        HeaderCall(Call::OutLongMsg, false, hmo, pmh, cbmh, [&](State& state, Connection& connection) {
            if (const MMRESULT unplugged = RequireDevice(state, connection)) {
                return unplugged;
            }
            return QueueHeader(state, Call::OutLongMsg, connection, pmh, "message sent unprepared",
                               "message sent again while the port still holds it");
        });
    if (result == MMSYSERR_NOERROR) {
        ScheduleOutput(reinterpret_cast<std::uintptr_t>(hmo), pmh);
    }
    return result;
}

// Cuts off every pending message and returns it to the program, marked done.
MMRESULT WINAPI midiOutReset(HMIDIOUT hmo) { return ReturnAll(Call::OutReset, false, hmo, MOM_DONE, &CountAborted); }
