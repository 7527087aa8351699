// The test-facing side of the simulation: ports, modes, failures and what
// the devices at the far end send and receive.

#include "SimState.h"

#include <algorithm>
#include <cstring>
#include <iomanip>

namespace winmm_sim {

using namespace detail;

namespace {

// Tests drive the simulated ports from here: they inject input, finish output, script failures and
// read back what happened. Injected input goes through Deliver to FillBuffers or SendShort, which
// look up the open connection and call the program back. Output runs the other way: ScheduleOutput
// or CompleteOutput leads to FinishOutput, which records the message, hands it to the device and
// then reports it done. All of it shares one State under one lock, which is let go before a
// callback or a device runs, since both may call back into the simulation.
constexpr DWORD kCloseFlushMs = 5000;

template <typename Port>
Port* PortAt(std::vector<Port>& ports, UINT index)
{
    return index < ports.size() ? &ports[index] : nullptr;
}

// Fills the buffers of input port `port` with bytes, one buffer after
// another, returning each full one (or the last, partly filled) to the
// program with `message`.
void FillBuffers(UINT port, const std::vector<BYTE>& bytes, DWORD timestamp, UINT message)
{
    State& state = Sim();
    std::size_t offset = 0;
    // Each round takes the lock and looks the connection up again, because the callback before it
    // may have added buffers, stopped the port or closed it. Ten bytes into buffers of four return
    // three buffers with 4, 4 and 2 bytes; an empty message returns none.
    while (offset < bytes.size()) {
        MIDIHDR* header = nullptr;
        Callback callback;
        std::uintptr_t handle = 0;
        {
            std::lock_guard<std::mutex> lock(state.lock);
            InPort& in = state.inPorts.at(port);
            Connection* connection = Find(state, reinterpret_cast<void*>(in.handle), true);
            if (connection == nullptr || !connection->started || connection->queue.empty()) {
                // All that remains is counted as lost at once; buffers filled in earlier rounds
                // stay delivered.
                in.lostBytes += bytes.size() - offset;
                return;
            }
            header = connection->queue.front();
            connection->queue.pop_front();
            const std::size_t count = std::min<std::size_t>(bytes.size() - offset, header->dwBufferLength);
            std::memcpy(header->lpData, bytes.data() + offset, count);
            header->dwBytesRecorded = static_cast<DWORD>(count);
            // The flags change before the callback, so the program finds the header finished and
            // can unprepare it or add it again from there.
            header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
            offset += count;
            callback = connection->callback;
            handle = in.handle;
        }
        // The lock is free here because the program may call MIDI functions from its callback.
        Invoke(callback, handle, message, reinterpret_cast<DWORD_PTR>(header), timestamp);
    }
}

void SendShort(UINT port, DWORD value, DWORD timestamp, UINT message)
{
    // The port is looked up when the work runs, not when it is posted. With threaded delivery a
    // message is dropped if the port was closed or stopped in between, and it does not count as
    // lost bytes.
    Deliver([=] {
        State& state = Sim();
        Callback callback;
        std::uintptr_t handle = 0;
        {
            std::lock_guard<std::mutex> lock(state.lock);
            InPort& in = state.inPorts.at(port);
            Connection* connection = Find(state, reinterpret_cast<void*>(in.handle), true);
            if (connection == nullptr || !connection->started) {
                return;
            }
            callback = connection->callback;
            handle = in.handle;
        }
        Invoke(callback, handle, message, value, timestamp);
    });
}

// Finishes one pending output message: it reaches the wire and the device,
// then its header is done and the program is told. Output of an unplugged
// device never finishes.
void FinishOutput(std::uintptr_t handle, MIDIHDR* header)
{
    State& state = Sim();
    Callback callback;
    UINT port = 0;
    WireMessage message;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        Connection* connection = Find(state, reinterpret_cast<void*>(handle), false);
        // For a missing device the header stays in the queue and still counts as pending.
        if (connection == nullptr || RequireDevice(state, *connection) != MMSYSERR_NOERROR) {
            return;
        }
        // The pointer is only compared until it is found in the queue. After a reset the program
        // may already have freed the header, so it must not be read before this check.
        auto queued = std::find(connection->queue.begin(), connection->queue.end(), header);
        if (queued == connection->queue.end()) {
            return;  // cut off by a reset meanwhile
        }
        // Taking it out under the lock means that no second finisher can complete the same
        // message.
        connection->queue.erase(queued);
        const BYTE* data = reinterpret_cast<const BYTE*>(header->lpData);
        // The message is copied while the header still belongs to the port; the length is
        // dwBufferLength, not dwBytesRecorded.
        message = SysExMessage(std::vector<BYTE>(data, data + header->dwBufferLength));
        port = connection->port;
        state.outPorts.at(port).wire.push_back(message);
        callback = connection->callback;
    }
    // The device receives the message before the program hears that it is done. With synchronous
    // delivery an undelayed answer therefore reaches the input callback before MOM_DONE.
    ToDevice(port, message);
    {
        std::lock_guard<std::mutex> lock(state.lock);
        header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
    }
    Invoke(callback, handle, MOM_DONE, reinterpret_cast<DWORD_PTR>(header), 0);
}

}  // namespace

namespace detail {

// Called by midiOutLongMsg once the message is queued.
void ScheduleOutput(std::uintptr_t handle, MIDIHDR* header)
{
    Completion completion;
    DWORD latency;
    {
        State& state = Sim();
        std::lock_guard<std::mutex> lock(state.lock);
        // The settings are read for each message as it is queued, so a later SetCompletion does
        // not change messages already scheduled.
        completion = state.completion;
        latency = state.outputLatency;
    }
    // With manual completion nothing is posted, and the header waits in the connection's queue for
    // CompleteOutput.
    if (completion == Completion::Immediate) {
        Deliver([=] { FinishOutput(handle, header); }, latency);
    }
}

DWORD CloseFlushMs() { return kCloseFlushMs; }

}  // namespace detail

const char* CallName(Call call)
{
    // The order must match the enum Call, whose value is the index: Call::InOpen is 3 and names[3]
    // is midiInOpen. A new call needs its name at the same place.
    static const char* const names[] = {
        "midiInGetNumDevs",      "midiInGetDevCaps",
        "midiInGetErrorText",    "midiInOpen",
        "midiInClose",           "midiInPrepareHeader",
        "midiInUnprepareHeader", "midiInAddBuffer",
        "midiInStart",           "midiInStop",
        "midiInReset",           "midiOutGetNumDevs",
        "midiOutGetDevCaps",     "midiOutGetErrorText",
        "midiOutOpen",           "midiOutClose",
        "midiOutPrepareHeader",  "midiOutUnprepareHeader",
        "midiOutShortMsg",       "midiOutLongMsg",
        "midiOutReset",
    };
    return names[static_cast<int>(call)];
}

WireMessage ShortMessage(BYTE status, BYTE data1, BYTE data2) { return WireMessage{false, {status, data1, data2}}; }

WireMessage SysExMessage(std::vector<BYTE> bytes) { return WireMessage{true, std::move(bytes)}; }

std::ostream& operator<<(std::ostream& out, const WireMessage& message)
{
    out << (message.isSysEx ? "SysEx" : "Short") << " [";
    for (std::size_t i = 0; i < message.bytes.size(); ++i) {
        // The cast makes the stream print a number instead of a character. The width holds for one
        // output only and is set again for each byte, giving for example SysEx [F0 7E F7].
        out << (i ? " " : "") << std::hex << std::uppercase << std::setw(2) << std::setfill('0')
            << static_cast<int>(message.bytes[i]);
    }
    return out << std::dec << "]";
}

void Reset(Delivery delivery)
{
    // This comes first and without the state lock: work still running may need that lock, and
    // joining the thread while holding it would deadlock. For the same reason Reset must not be
    // called from a callback on the driver thread.
    StopDriver();
    State& state = Sim();
    {
        std::lock_guard<std::mutex> lock(state.lock);
        state.inPorts.clear();
        state.outPorts.clear();
        state.connections.clear();
        state.prepared.clear();
        state.violations.clear();
        state.calls.clear();
        state.failures.clear();
        state.hooks.clear();
        state.delivery = delivery;
        state.completion = Completion::Immediate;
        state.outputLatency = 0;
        state.scheduler = nullptr;
    }
    // The new thread starts only once the state is clean and the delivery mode is set.
    if (delivery == Delivery::Threaded) {
        StartDriver();
    }
}

UINT AddInputPort(const std::string& name)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    InPort port;
    port.name = name;
    state.inPorts.push_back(port);
    // The index is the position in the list, so the first port is 0. Input and output ports are
    // numbered separately.
    return static_cast<UINT>(state.inPorts.size() - 1);
}

UINT AddOutputPort(const std::string& name)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    OutPort port;
    port.name = name;
    state.outPorts.push_back(std::move(port));
    return static_cast<UINT>(state.outPorts.size() - 1);
}

void SetCompletion(Completion completion)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    state.completion = completion;
}

void SetOutputLatency(DWORD milliseconds)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    state.outputLatency = milliseconds;
}

void FailCall(Call call, MMRESULT result, unsigned skip, unsigned times)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    // A new failure is added behind earlier ones and does not replace them; only Reset clears the
    // list here.
    state.failures.push_back(Failure{call, result, skip, times});
}

void SetHook(Call call, std::function<void()> hook)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    if (hook) {
        // A call has one hook at most, so a new one replaces the old.
        state.hooks[call] = std::move(hook);
    } else {
        state.hooks.erase(call);
    }
}

void SendShortMessage(UINT port, DWORD message, DWORD timestamp) { SendShort(port, message, timestamp, MIM_DATA); }

void SendError(UINT port, DWORD message, DWORD timestamp) { SendShort(port, message, timestamp, MIM_ERROR); }

void SendSysEx(UINT port, const std::vector<BYTE>& bytes, DWORD timestamp)
{
    // The closure holds its own copy of the bytes, since with threaded delivery the caller's
    // vector may be gone when the driver thread runs it.
    Deliver([=] { FillBuffers(port, bytes, timestamp, MIM_LONGDATA); });
}

void SendLongError(UINT port, const std::vector<BYTE>& bytes, DWORD timestamp)
{
    Deliver([=] { FillBuffers(port, bytes, timestamp, MIM_LONGERROR); });
}

std::size_t LostInputBytes(UINT port)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    return state.inPorts.at(port).lostBytes;
}

std::size_t QueuedInputBuffers(UINT port)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    Connection* connection = Find(state, reinterpret_cast<void*>(state.inPorts.at(port).handle), true);
    // A port with no open connection reports zero buffers and is not an error.
    return connection ? connection->queue.size() : 0;
}

bool IsInputOpen(UINT port)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    // A handle of zero marks a closed port.
    return state.inPorts.at(port).handle != 0;
}

bool IsInputStarted(UINT port)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    Connection* connection = Find(state, reinterpret_cast<void*>(state.inPorts.at(port).handle), true);
    return connection != nullptr && connection->started;
}

std::vector<WireMessage> Wire(UINT port)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    // The caller gets a copy, which later output does not change.
    return state.outPorts.at(port).wire;
}

std::size_t PendingOutput(UINT port)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    Connection* connection = Find(state, reinterpret_cast<void*>(state.outPorts.at(port).handle), false);
    return connection ? connection->queue.size() : 0;
}

void CompleteOutput(UINT port, std::size_t count)
{
    std::uintptr_t handle = 0;
    std::vector<MIDIHDR*> headers;
    {
        State& state = Sim();
        std::lock_guard<std::mutex> lock(state.lock);
        handle = state.outPorts.at(port).handle;
        Connection* connection = Find(state, reinterpret_cast<void*>(handle), false);
        // Asking for too many finishes none of them: with two pending and a count of three, both
        // stay pending and a violation is recorded.
        if (connection == nullptr || connection->queue.size() < count) {
            Violation(state, "test: CompleteOutput for more messages than are pending");
            return;
        }
        // The list is fixed before the first message finishes, because FinishOutput removes
        // entries from the queue and a callback may send more. Messages sent that way are not part
        // of this count.
        headers.assign(connection->queue.begin(), connection->queue.begin() + static_cast<std::ptrdiff_t>(count));
    }
    for (MIDIHDR* header : headers) {
        // The output latency does not apply here. With threaded delivery this only posts the work,
        // so a test has to call WaitIdle before it checks the result.
        Deliver([=] { FinishOutput(handle, header); });
    }
}

std::size_t AbortedOutput(UINT port)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    return state.outPorts.at(port).aborted;
}

bool IsOutputOpen(UINT port)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    return state.outPorts.at(port).handle != 0;
}

std::vector<DWORD_PTR> OpenInstances()
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    std::vector<DWORD_PTR> instances;
    // Input and output connections share this map, so the result mixes both kinds.
    for (const auto& entry : state.connections) {
        instances.push_back(entry.second.callback.instance);
    }
    return instances;
}

std::vector<std::string> Violations()
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    return state.violations;
}

std::vector<CallRecord> Calls()
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    return state.calls;
}

std::vector<Call> CallsOf(const std::vector<Call>& kinds)
{
    std::vector<Call> result;
    // Calls takes the lock itself and returns a copy, so this must not hold the lock. Order and
    // repeated calls are kept.
    for (const CallRecord& record : Calls()) {
        if (std::find(kinds.begin(), kinds.end(), record.call) != kinds.end()) {
            result.push_back(record.call);
        }
    }
    return result;
}

std::size_t PreparedHeaders()
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    return state.prepared.size();
}

bool WaitIdle(DWORD timeoutMs) { return DriverIdle(timeoutMs); }

}  // namespace winmm_sim
