// midiIn* as the system documents them, on the simulated input ports.

#include "PortRules.h"

using namespace winmm_sim;
using namespace winmm_sim::detail;

namespace {

MMRESULT SetStarted(Call call, HMIDIIN hmi, bool started)
{
    return PortCall(call, nullptr, true, hmi, [=](State& state, Connection& connection) {
        if (started) {
            if (const MMRESULT unplugged = RequireDevice(state, connection)) {
                return unplugged;
            }
        }
        connection.started = started;
        return MMRESULT(MMSYSERR_NOERROR);
    });
}

// A reset also stops input; the returned buffers hold nothing.
void StopAndEmpty(State&, Connection& connection, const std::deque<MIDIHDR*>& returned)
{
    connection.started = false;
    for (MIDIHDR* header : returned) {
        header->dwBytesRecorded = 0;
    }
}

}  // namespace

UINT WINAPI midiInGetNumDevs(void) { return PortCount(Call::InGetNumDevs, true); }

MMRESULT WINAPI midiInGetDevCapsA(UINT_PTR uDeviceID, LPMIDIINCAPSA pmic, UINT cbmic)
{
    return GetCaps(Call::InGetDevCaps, true, uDeviceID, pmic, cbmic);
}

MMRESULT WINAPI midiInGetDevCapsW(UINT_PTR uDeviceID, LPMIDIINCAPSW pmic, UINT cbmic)
{
    return GetCaps(Call::InGetDevCaps, true, uDeviceID, pmic, cbmic);
}

MMRESULT WINAPI midiInOpen(LPHMIDIIN phmi, UINT uDeviceID, DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen)
{
    return OpenPort(Call::InOpen, true, reinterpret_cast<void**>(phmi), uDeviceID, dwCallback, dwInstance, fdwOpen);
}

MMRESULT WINAPI midiInClose(HMIDIIN hmi) { return ClosePort(Call::InClose, true, hmi); }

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
    return HeaderCall(Call::InAddBuffer, true, hmi, pmh, cbmh, [&](State& state, Connection& connection) {
        if (const MMRESULT unplugged = RequireDevice(state, connection)) {
            return unplugged;
        }
        const MMRESULT result = QueueHeader(state, Call::InAddBuffer, connection, pmh, "buffer added unprepared",
                                            "buffer added while the port still holds it");
        if (result == MMSYSERR_NOERROR) {
            pmh->dwBytesRecorded = 0;
        }
        return result;
    });
}

MMRESULT WINAPI midiInStart(HMIDIIN hmi) { return SetStarted(Call::InStart, hmi, true); }

// Buffers stay with the port; the simulated device never leaves a buffer
// partly filled, so there is none to return.
MMRESULT WINAPI midiInStop(HMIDIIN hmi) { return SetStarted(Call::InStop, hmi, false); }

// Stops input and returns every buffer to the program, marked done.
MMRESULT WINAPI midiInReset(HMIDIIN hmi) { return ReturnAll(Call::InReset, true, hmi, MIM_LONGDATA, &StopAndEmpty); }
