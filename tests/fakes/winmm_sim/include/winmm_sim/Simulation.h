#pragma once

// A simulated Windows MIDI system for tests. The test program links this
// library instead of winmm: it defines midiInOpen, midiOutLongMsg and the
// other MIDI calls with their system prototypes (its users compile with
// _WINMM_ so that mmsystem.h declares them without importing them).
//
// The simulation has named input and output ports, delivers callbacks either
// on the thread that caused them or on one driver thread, can make any call
// fail, and enforces the rules of the real calls: every misuse (a buffer
// added or sent unprepared, unprepared while the port still holds it, added
// twice, a port closed while it holds buffers or prepared headers) returns
// the system's error code and is recorded as a violation.

#include <windows.h>
#include <mmsystem.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace winmm_sim {

enum class Call {
    InGetNumDevs,
    InGetDevCaps,
    InGetErrorText,
    InOpen,
    InClose,
    InPrepareHeader,
    InUnprepareHeader,
    InAddBuffer,
    InStart,
    InStop,
    InReset,
    OutGetNumDevs,
    OutGetDevCaps,
    OutGetErrorText,
    OutOpen,
    OutClose,
    OutPrepareHeader,
    OutUnprepareHeader,
    OutShortMsg,
    OutLongMsg,
    OutReset,
};
const char* CallName(Call call);

// Where callbacks run.
enum class Delivery {
    // On the thread whose call or injected message caused them, before that
    // call returns: deterministic tests.
    Synchronous,
    // On one driver thread, in order, as the real system does.
    Threaded,
};

// When an output port finishes a SysEx message handed to it.
enum class Completion {
    // At once (synchronous delivery: inside midiOutLongMsg; threaded: on the
    // driver thread after the output latency).
    Immediate,
    // Only when the test calls CompleteOutput (or the port is reset).
    Manual,
};

// One message as the device at the far end of an output port received it.
struct WireMessage {
    bool isSysEx;
    std::vector<BYTE> bytes;  // short messages: status, data 1, data 2

    bool operator==(const WireMessage& other) const { return isSysEx == other.isSysEx && bytes == other.bytes; }
};
WireMessage ShortMessage(BYTE status, BYTE data1, BYTE data2);
WireMessage SysExMessage(std::vector<BYTE> bytes);
std::ostream& operator<<(std::ostream& out, const WireMessage& message);

struct CallRecord {
    Call call;
    const MIDIHDR* header;  // the header the call was given, if any
    DWORD threadId;
};

// Forgets every port, handle, failure, hook, record and violation, and
// chooses how callbacks are delivered. Call it before each test.
void Reset(Delivery delivery = Delivery::Synchronous);

// Adds a port; returns its index.
UINT AddInputPort(const std::string& name);
UINT AddOutputPort(const std::string& name);

void SetCompletion(Completion completion);
// Threaded delivery: how long an output port takes for each SysEx message.
void SetOutputLatency(DWORD milliseconds);

// Makes a call fail with result, without effect: the call after `skip`
// successful ones, for `times` calls in a row.
void FailCall(Call call, MMRESULT result, unsigned skip = 0, unsigned times = 1);
// Runs hook at the start of every such call, on the calling thread (e.g. to
// widen a race or hold a thread at a known point). An empty hook removes it.
void SetHook(Call call, std::function<void()> hook);

// The device on input port `port` sends. Messages reach the program only
// while the port is open and started; a SysEx message fills the buffers the
// program has added, one after another, and what finds no buffer is lost.
void SendShortMessage(UINT port, DWORD message, DWORD timestamp);
void SendSysEx(UINT port, const std::vector<BYTE>& bytes, DWORD timestamp);
void SendError(UINT port, DWORD message, DWORD timestamp);                       // an invalid short message
void SendLongError(UINT port, const std::vector<BYTE>& bytes, DWORD timestamp);  // an invalid SysEx message
std::size_t LostInputBytes(UINT port);
std::size_t QueuedInputBuffers(UINT port);
bool IsInputOpen(UINT port);
bool IsInputStarted(UINT port);

// What the device on output port `port` received, in order.
std::vector<WireMessage> Wire(UINT port);
// SysEx messages handed to the port and not yet finished.
std::size_t PendingOutput(UINT port);
// Finishes the oldest `count` pending messages: they reach the device and
// the program is told (MOM_DONE).
void CompleteOutput(UINT port, std::size_t count);
// Messages cut off by midiOutReset before they were finished.
std::size_t AbortedOutput(UINT port);
bool IsOutputOpen(UINT port);

// The instance data of every open handle: what the system passes to that
// port's callback for as long as the handle stays open.
std::vector<DWORD_PTR> OpenInstances();

std::vector<std::string> Violations();
std::vector<CallRecord> Calls();
std::vector<Call> CallsOf(const std::vector<Call>& kinds);
// Headers prepared and not yet unprepared, on all ports.
std::size_t PreparedHeaders();
// Threaded delivery: waits until the driver thread has nothing left to do.
bool WaitIdle(DWORD timeoutMs);

}  // namespace winmm_sim
