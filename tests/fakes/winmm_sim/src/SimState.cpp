/*
 * Holds the single shared State and the steps the port functions build on: logging a call and
 * answering injected failures, recording misuse, looking up handles and calling the program back.
 * BeginCall takes the lock itself, whereas Violation and Find rely on the caller's. Invoke must
 * run with the lock released.
 */
#include "SimState.h"

namespace winmm_sim {
namespace detail {

State& Sim()
{
    static State state;
    return state;
}

MMRESULT BeginCall(Call call, const MIDIHDR* header)
{
    State& state = Sim();
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        state.calls.push_back(CallRecord{call, header, GetCurrentThreadId()});
        auto found = state.hooks.find(call);
        if (found != state.hooks.end()) {
            // Copied so that the hook can run unlocked and call back into the simulation.
            hook = found->second;
        }
    }
    if (hook) {
        hook();
    }
    std::lock_guard<std::mutex> lock(state.lock);
    for (Failure& failure : state.failures) {
        if (failure.call != call || failure.times == 0) {
            continue;
        }
        // skip lets calls through first: with skip 1 and times 2, the first call passes, the next
        // two fail and later ones pass.
        if (failure.skip > 0) {
            --failure.skip;
            continue;
        }
        --failure.times;
        return failure.result;
    }
    return MMSYSERR_NOERROR;
}

void Violation(State& state, const std::string& text) { state.violations.push_back(text); }

Connection* Find(State& state, const void* handle, bool isInput)
{
    auto found = state.connections.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == state.connections.end() || found->second.isInput != isInput) {
        return nullptr;
    }
    return &found->second;
}

void Invoke(const Callback& callback, std::uintptr_t handle, UINT message, DWORD_PTR param1, DWORD_PTR param2)
{
    if ((callback.flags & CALLBACK_TYPEMASK) != CALLBACK_FUNCTION || callback.function == 0) {
        return;
    }
    auto function = reinterpret_cast<LPDRVCALLBACK>(callback.function);
    function(reinterpret_cast<HDRVR>(handle), message, callback.instance, param1, param2);
}

}  // namespace detail
}  // namespace winmm_sim
