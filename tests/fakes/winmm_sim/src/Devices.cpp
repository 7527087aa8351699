// Attaching devices to ports, their late answers, and unplugging.

#include "SimState.h"

namespace winmm_sim {

using namespace detail;

// Connects simulated devices to the ports: ToDevice passes finished output to the device attached
// to that port, and Later carries the device's answers back after a delay. A delayed answer goes
// to the test's scheduler if one is set, otherwise to the driver thread.
const BYTE kMakerId[3] = {0x00, 0x20, 0x3C};

std::vector<BYTE> MakerHeader() { return {0xF0, kMakerId[0], kMakerId[1], kMakerId[2], 0x02, 0x02}; }

void SetScheduler(Scheduler scheduler)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    state.scheduler = std::move(scheduler);
}

std::vector<BYTE> IdentityReply(const std::string& revision)
{
    std::vector<BYTE> reply = {0xF0,        0x7E,        0x7F, 0x06, 0x02, kMakerId[0],
                               kMakerId[1], kMakerId[2], 0x00, 0x01, 0x00, 0x01};
    // The revision goes in one byte per character, so "12" adds 31 32 before the closing F7.
    for (char c : revision) {
        reply.push_back(static_cast<BYTE>(c));
    }
    reply.push_back(0xF7);
    return reply;
}

void Unplug(UINT inPort, UINT outPort)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    // The ports are only marked, not removed, so the other port indexes stay valid.
    state.inPorts.at(inPort).present = false;
    state.outPorts.at(outPort).present = false;
}

namespace detail {

void AttachDevice(UINT outPort, std::shared_ptr<Device> device)
{
    State& state = Sim();
    std::lock_guard<std::mutex> lock(state.lock);
    state.outPorts.at(outPort).device = std::move(device);
}

void ToDevice(UINT port, const WireMessage& message)
{
    std::shared_ptr<Device> device;
    {
        State& state = Sim();
        std::lock_guard<std::mutex> lock(state.lock);
        // This copy keeps the device alive if Reset clears the ports while Receive runs.
        device = state.outPorts.at(port).device;
    }
    if (device) {
        device->Receive(message);
    }
}

void Later(DWORD delayMs, std::function<void()> work)
{
    if (delayMs == 0) {
        work();
        return;
    }
    State& state = Sim();
    Scheduler scheduler;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        // Synchronous delivery has no thread that could wait, so the answer is dropped and the
        // violation shows why.
        if (!state.scheduler && state.delivery == Delivery::Synchronous) {
            Violation(state, "test: a device answers late under synchronous delivery, but no scheduler is set");
            return;
        }
        scheduler = state.scheduler;
    }
    if (scheduler) {
        scheduler(delayMs, std::move(work));
    } else {
        Deliver(std::move(work), delayMs);
    }
}

}  // namespace detail
}  // namespace winmm_sim
