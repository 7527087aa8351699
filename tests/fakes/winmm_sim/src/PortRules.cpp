/*
 * Carries out the checks and state changes that input and output calls share, with isInput picking
 * the port list and the message numbers. A call first goes through BeginCall, which logs it and
 * may answer an injected failure, and only then takes State::lock, since BeginCall locks it too.
 * Under the lock the handle is turned into a Connection, headers are checked, and the queue and
 * the prepared map are updated. Program callbacks are posted through Deliver once the lock is
 * released.
 */
#include "PortRules.h"

#include <algorithm>

namespace winmm_sim {
namespace detail {

namespace {

std::string Named(Call call, const std::string& text) { return std::string(CallName(call)) + ": " + text; }

// The checks every call given a header makes; the caller holds the lock.
// Returns 0 when the header may be used.
MMRESULT CheckHeader(State& state, Call call, const void* handle, const MIDIHDR* header, UINT size)
{
    if (header == nullptr || size != sizeof(MIDIHDR)) {
        Violation(state, Named(call, "no header, or a wrong header size"));
        return MMSYSERR_INVALPARAM;
    }
    if (header->lpData == nullptr || header->dwBufferLength == 0) {
        Violation(state, Named(call, "header without data"));
        return MMSYSERR_INVALPARAM;
    }
    auto prepared = state.prepared.find(header);
    // A header missing from the map passes, since PrepareHeader has to accept unprepared headers
    // and QueueHeader rejects them itself by their flag. Only a header recorded under a different
    // handle is refused.
    if (prepared != state.prepared.end() && prepared->second != reinterpret_cast<std::uintptr_t>(handle)) {
        Violation(state, Named(call, "header prepared for another port"));
        return MMSYSERR_INVALPARAM;
    }
    return MMSYSERR_NOERROR;
}

// Whether some port holds header now; the caller holds the lock.
bool IsQueued(State& state, const MIDIHDR* header)
{
    for (const auto& entry : state.connections) {
        const auto& queue = entry.second.queue;
        if (std::find(queue.begin(), queue.end(), header) != queue.end()) {
            return true;
        }
    }
    return false;
}

}  // namespace

int Slot(State& state, bool isInput, UINT_PTR systemIndex)
{
    const std::size_t count = isInput ? state.inPorts.size() : state.outPorts.size();
    UINT_PTR seen = 0;
    for (std::size_t slot = 0; slot < count; ++slot) {
        const bool present = isInput ? state.inPorts[slot].present : state.outPorts[slot].present;
        // seen counts present ports only, because && skips the increment for an unplugged one.
        // With slots present, unplugged, present, index 1 gives slot 2 and index 2 gives -1.
        if (present && seen++ == systemIndex) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

MMRESULT RequireDevice(State& state, const Connection& connection)
{
    const bool present =
        connection.isInput ? state.inPorts[connection.port].present : state.outPorts[connection.port].present;
    return present ? MMRESULT(MMSYSERR_NOERROR) : MMRESULT(MMSYSERR_NODRIVER);
}

UINT PortCount(Call call, bool isInput)
{
    BeginCall(call);
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    UINT count = 0;
    // Slot gives -1 for the first index past the last present port, so the loop ends with the
    // number of present ports, or 0 when there are none.
    while (Slot(state, isInput, count) >= 0) {
        ++count;
    }
    return count;
}

MMRESULT PortName(Call call, bool isInput, UINT_PTR portIndex, bool haveCaps, std::string& name)
{
    if (const MMRESULT failure = BeginCall(call)) {
        return failure;
    }
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    const int slot = Slot(state, isInput, portIndex);
    if (slot < 0) {
        return MMSYSERR_BADDEVICEID;
    }
    if (!haveCaps) {
        return MMSYSERR_INVALPARAM;
    }
    name = isInput ? state.inPorts[slot].name : state.outPorts[slot].name;
    return MMSYSERR_NOERROR;
}

// Writes at most MAXPNAMELEN - 1 characters and leaves the last element alone, so the array must
// arrive zeroed for a long name to be terminated. GetCaps passes a zero-initialised structure.
void CopyName(const std::string& name, CHAR (&to)[MAXPNAMELEN]) { std::strncpy(to, name.c_str(), MAXPNAMELEN - 1); }

void CopyName(const std::string& name, WCHAR (&to)[MAXPNAMELEN])
{
    for (std::size_t i = 0; i < name.size() && i < MAXPNAMELEN - 1; ++i) {
        // The cast keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes 0x00E9, not
        // 0xFFE9. No terminator is written; the zeroed array supplies it.
        to[i] = static_cast<unsigned char>(name[i]);
    }
}

MMRESULT OpenPort(Call call, bool isInput, void** handleOut, UINT portIndex, DWORD_PTR function, DWORD_PTR instance,
                  DWORD flags)
{
    if (const MMRESULT failure = BeginCall(call)) {
        return failure;
    }
    State& state = Sim();
    std::uintptr_t handle = 0;
    Callback callback{function, instance, flags};
    {
        std::lock_guard<std::mutex> lock(state.lock);
        if (handleOut == nullptr) {
            Violation(state, Named(call, "no place for the handle"));
            return MMSYSERR_INVALPARAM;
        }
        const int slot = Slot(state, isInput, portIndex);
        if (slot < 0) {
            return MMSYSERR_BADDEVICEID;
        }
        const DWORD type = flags & CALLBACK_TYPEMASK;
        if (type != CALLBACK_FUNCTION && type != CALLBACK_NULL) {
            Violation(state, Named(call, "the simulation delivers to callback functions only"));
            return MMSYSERR_INVALFLAG;
        }
        std::uintptr_t& portHandle = isInput ? state.inPorts[slot].handle : state.outPorts[slot].handle;
        if (portHandle != 0) {
            return MMSYSERR_ALLOCATED;
        }
        handle = state.nextHandle;
        // Handles only count up: the first open gets 0x1000 and the next 0x1004. A closed handle
        // is not handed out again, so Find no longer knows it.
        state.nextHandle += 4;
        Connection connection;
        connection.isInput = isInput;
        connection.port = static_cast<UINT>(slot);
        connection.callback = callback;
        state.connections[handle] = connection;
        portHandle = handle;
        *handleOut = reinterpret_cast<void*>(handle);
    }
    const UINT opened = isInput ? MIM_OPEN : MOM_OPEN;
    // Posted once the lock is free, because the program may call back in. The handle is already
    // stored by then, so a callback that runs before this function returns can use it.
    Deliver([=] { Invoke(callback, handle, opened, 0, 0); });
    return MMSYSERR_NOERROR;
}

MMRESULT ClosePort(Call call, bool isInput, const void* handle)
{
    if (const MMRESULT failure = BeginCall(call)) {
        return failure;
    }
    State& state = Sim();
    Callback callback;
    const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(handle);
    {
        std::lock_guard<std::mutex> lock(state.lock);
        Connection* connection = Find(state, handle, isInput);
        if (connection == nullptr) {
            return MMSYSERR_INVALHANDLE;
        }
        // Refused before anything is changed, so the port stays open and the program can reset it
        // and close again.
        if (!connection->queue.empty()) {
            Violation(state, Named(call, "closed while the port still holds " + std::to_string(connection->queue.size())
                                             + " buffer(s)"));
            return MIDIERR_STILLPLAYING;
        }
        // Stricter than the system, which only leaks them: a header must be
        // unprepared before the port it was prepared for goes away.
        std::size_t stillPrepared = 0;
        // Entries for this handle are dropped and the close goes on; the count only feeds the
        // violation below. erase returns the next element, which keeps the iteration valid.
        for (auto it = state.prepared.begin(); it != state.prepared.end();) {
            if (it->second == key) {
                ++stillPrepared;
                it = state.prepared.erase(it);
            } else {
                ++it;
            }
        }
        if (stillPrepared != 0) {
            Violation(state, Named(call, "closed with " + std::to_string(stillPrepared) + " header(s) still prepared"));
        }
        callback = connection->callback;
        (isInput ? state.inPorts[connection->port].handle : state.outPorts[connection->port].handle) = 0;
        state.connections.erase(key);
    }
    const UINT closed = isInput ? MIM_CLOSE : MOM_CLOSE;
    Deliver([=] { Invoke(callback, key, closed, 0, 0); });
    // No callback of a closed port runs after its close has returned.
    if (!Flush(CloseFlushMs())) {
        // The lock is taken again just to record the violation; Flush runs without it, as pending
        // callbacks may need it. A time-out does not change the result, because the port is
        // already closed.
        std::lock_guard<std::mutex> lock(state.lock);
        Violation(state, Named(call, "callbacks still running long after close"));
    }
    return MMSYSERR_NOERROR;
}

MMRESULT PortCall(Call call, const MIDIHDR* header, bool isInput, const void* handle,
                  const std::function<MMRESULT(State&, Connection&)>& then)
{
    // Comes before the handle lookup, so an injected failure is answered even for an invalid
    // handle, and a hook run here may still open or close ports.
    if (const MMRESULT failure = BeginCall(call, header)) {
        return failure;
    }
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    Connection* connection = Find(state, handle, isInput);
    if (connection == nullptr) {
        return MMSYSERR_INVALHANDLE;
    }
    // The lock is held and not recursive, so then must not call anything that takes it, such as
    // BeginCall.
    return then(state, *connection);
}

MMRESULT HeaderCall(Call call, bool isInput, const void* handle, LPMIDIHDR header, UINT size,
                    const std::function<MMRESULT(State&, Connection&)>& then)
{
    return PortCall(call, header, isInput, handle, [&](State& state, Connection& connection) {
        if (const MMRESULT invalid = CheckHeader(state, call, handle, header, size)) {
            return invalid;
        }
        return then(state, connection);
    });
}

MMRESULT PrepareHeader(Call call, bool isInput, const void* handle, LPMIDIHDR header, UINT size)
{
    return HeaderCall(call, isInput, handle, header, size, [&](State& state, Connection& connection) {
        if (const MMRESULT unplugged = RequireDevice(state, connection)) {
            return unplugged;
        }
        // Preparing a prepared header has no effect.
        if ((header->dwFlags & MHDR_PREPARED) == 0) {
            header->dwFlags |= MHDR_PREPARED;
            state.prepared[header] = reinterpret_cast<std::uintptr_t>(handle);
        }
        return MMRESULT(MMSYSERR_NOERROR);
    });
}

MMRESULT UnprepareHeader(Call call, bool isInput, const void* handle, LPMIDIHDR header, UINT size)
{
    // Does not ask for the device, so headers can still be unprepared after the port is unplugged.
    return HeaderCall(call, isInput, handle, header, size, [&](State& state, Connection&) -> MMRESULT {
        // Unpreparing an unprepared header has no effect.
        if ((header->dwFlags & MHDR_PREPARED) == 0) {
            return MMSYSERR_NOERROR;
        }
        if (IsQueued(state, header)) {
            Violation(state, Named(call, "header unprepared while the port still holds it"));
            return MIDIERR_STILLPLAYING;
        }
        header->dwFlags &= ~MHDR_PREPARED;
        state.prepared.erase(header);
        return MMSYSERR_NOERROR;
    });
}

MMRESULT QueueHeader(State& state, Call call, Connection& connection, LPMIDIHDR header, const char* unprepared,
                     const char* stillHeld)
{
    if ((header->dwFlags & MHDR_PREPARED) == 0) {
        Violation(state, Named(call, unprepared));
        return MIDIERR_UNPREPARED;
    }
    if (IsQueued(state, header)) {
        Violation(state, Named(call, stillHeld));
        return MIDIERR_STILLPLAYING;
    }
    // A header used before still carries MHDR_DONE, which must go so that the program can tell
    // when this new use ends. Prepared and done, 0x3, becomes prepared and queued, 0x6.
    header->dwFlags = (header->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    connection.queue.push_back(header);
    return MMSYSERR_NOERROR;
}

MMRESULT ReturnAll(Call call, bool isInput, const void* handle, UINT message,
                   void (*onReset)(State&, Connection&, const std::deque<MIDIHDR*>& returned))
{
    if (const MMRESULT failure = BeginCall(call)) {
        return failure;
    }
    State& state = Sim();
    std::deque<MIDIHDR*> returned;
    Callback callback;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        Connection* connection = Find(state, handle, isInput);
        if (connection == nullptr) {
            return MMSYSERR_INVALHANDLE;
        }
        // Emptying the queue before the callbacks are posted lets a callback unprepare a header or
        // queue it again, since IsQueued no longer finds it. With nothing queued no message is
        // sent, but onReset still runs.
        returned.swap(connection->queue);
        for (MIDIHDR* header : returned) {
            // The reverse of QueueHeader: 0x6 becomes 0x3.
            header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
        }
        onReset(state, *connection, returned);
        callback = connection->callback;
    }
    const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(handle);
    // Posted in the order the headers were queued, oldest first. Each piece of work has its own
    // copy of the callback, so it does not depend on the connection still existing.
    for (MIDIHDR* header : returned) {
        Deliver([=] { Invoke(callback, key, message, reinterpret_cast<DWORD_PTR>(header), 0); });
    }
    return MMSYSERR_NOERROR;
}

}  // namespace detail
}  // namespace winmm_sim
