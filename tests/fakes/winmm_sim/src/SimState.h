#pragma once

// The simulation's shared state. Every field is guarded by State::lock;
// callbacks and hooks are always called with the lock released, so that the
// program may call back into the simulation from them.

#include "winmm_sim/Devices.h"
#include "winmm_sim/Simulation.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace winmm_sim {
namespace detail {

struct Callback {
    DWORD_PTR function = 0;
    DWORD_PTR instance = 0;
    DWORD flags = 0;
};

// One open handle.
struct Connection {
    bool isInput = false;
    UINT port = 0;
    Callback callback;
    bool started = false;
    // Input: buffers added and not yet returned. Output: SysEx messages sent
    // and not yet finished.
    std::deque<MIDIHDR*> queue;
};

// The far end of a port pair (Devices.h). Receive runs with the lock
// released; a device guards its own state with the lock.
class Device {
public:
    virtual ~Device() = default;
    virtual void Receive(const WireMessage& message) = 0;
};

struct InPort {
    std::string name;
    std::uintptr_t handle = 0;  // 0 while closed
    std::size_t lostBytes = 0;
    bool present = true;  // false once unplugged
};

struct OutPort {
    std::string name;
    std::uintptr_t handle = 0;
    std::vector<WireMessage> wire;
    std::size_t aborted = 0;
    bool present = true;
    std::shared_ptr<Device> device;
};

struct Failure {
    Call call;
    MMRESULT result;
    unsigned skip;
    unsigned times;
};

struct State {
    std::mutex lock;
    std::vector<InPort> inPorts;
    std::vector<OutPort> outPorts;
    std::map<std::uintptr_t, Connection> connections;
    std::uintptr_t nextHandle = 0x1000;
    std::map<const MIDIHDR*, std::uintptr_t> prepared;  // header -> handle it is prepared for
    std::vector<std::string> violations;
    std::vector<CallRecord> calls;
    std::vector<Failure> failures;
    std::map<Call, std::function<void()>> hooks;
    Delivery delivery = Delivery::Synchronous;
    Completion completion = Completion::Immediate;
    DWORD outputLatency = 0;
    Scheduler scheduler;
};

State& Sim();

// Logs the call, runs its hook, and answers the injected failure if one is
// due (0 otherwise). Takes the lock itself: call it without holding it.
MMRESULT BeginCall(Call call, const MIDIHDR* header = nullptr);

// Records a misuse; the caller holds the lock.
void Violation(State& state, const std::string& text);

// The open connection of handle, or null; the caller holds the lock.
Connection* Find(State& state, const void* handle, bool isInput);

// Calls the program's callback function with the lock released.
void Invoke(const Callback& callback, std::uintptr_t handle, UINT message, DWORD_PTR param1, DWORD_PTR param2);

// Runs work now (synchronous delivery) or on the driver thread after
// delayMs (threaded delivery), in the order posted.
void Deliver(std::function<void()> work, DWORD delayMs = 0);
// Threaded delivery: waits until everything posted so far has run. Not
// waited for on the driver thread itself. False on time-out.
bool Flush(DWORD timeoutMs);

// Called by midiOutLongMsg once a message is queued: finishes it when the
// completion mode says so.
void ScheduleOutput(std::uintptr_t handle, MIDIHDR* header);
// How long closing a port waits for its callbacks to have run.
DWORD CloseFlushMs();

// The slot in inPorts or outPorts of the port the system numbers
// systemIndex (unplugged ports are skipped), or -1; the caller holds the lock.
int Slot(State& state, bool isInput, UINT_PTR systemIndex);
// MMSYSERR_NODRIVER when the connection's device was unplugged; the caller
// holds the lock.
MMRESULT RequireDevice(State& state, const Connection& connection);

// Puts device at the far end of output port outPort (a test's index).
void AttachDevice(UINT outPort, std::shared_ptr<Device> device);
// Hands message to the device on output slot port, if any; call it without
// the lock.
void ToDevice(UINT port, const WireMessage& message);
// Runs work after delayMs as Devices.h says (at once when delayMs is 0).
void Later(DWORD delayMs, std::function<void()> work);

// The driver thread.
void StartDriver();
void StopDriver();
bool DriverIdle(DWORD timeoutMs);

}  // namespace detail
}  // namespace winmm_sim
