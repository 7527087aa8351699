#pragma once

#include "AtmelX.h"
#include "FakeClock.h"
#include "RecordingDialog.h"
#include "SimulatedMidiTest.h"
#include "winmm_sim/Devices.h"

#include <memory>
#include <string>
#include <vector>

// Base of the protocol engine's tests: the simulated MIDI system with
// synchronous delivery, a fake clock that also times the simulated devices'
// late answers, and a recording dialog as the process-wide dialog.
class EngineTest : public SimulatedMidiTest {
protected:
    void SetUp() override
    {
        SimulatedMidiTest::SetUp();
        winmm_sim::SetScheduler(
            [this](DWORD delayMs, std::function<void()> work) { clock.After(delayMs, std::move(work)); });
        SetCurrentDialog(&dialog);
    }

    void TearDown() override
    {
        madeEngine.reset();
        SetCurrentDialog(nullptr);
        SimulatedMidiTest::TearDown();
    }

    // A new engine on the fake clock, sending image (the built-in one when
    // empty).
    AtmelX& MakeEngine(FirmwareImage image = FirmwareImage())
    {
        madeEngine.reset(new AtmelX(clock, image));
        return *madeEngine;
    }

    // The pair "Glidedeck" (ports 0) with the surface in normal mode
    // answering reply after delayMs (none when empty), and a new engine.
    AtmelX& EngineWithSurface(std::vector<BYTE> reply = winmm_sim::IdentityReply("1.35"), DWORD delayMs = 0)
    {
        winmm_sim::AddInputPort("Glidedeck");
        winmm_sim::AddOutputPort("Glidedeck");
        winmm_sim::AttachSurface(0, 0, std::move(reply), delayMs);
        return MakeEngine();
    }

    // SysEx messages each output port's device received.
    static std::vector<std::size_t> SysExSent(std::size_t outputs)
    {
        std::vector<std::size_t> counts;
        for (UINT port = 0; port < outputs; ++port) {
            std::size_t count = 0;
            for (const winmm_sim::WireMessage& message : winmm_sim::Wire(port)) {
                count += message.isSysEx ? 1 : 0;
            }
            counts.push_back(count);
        }
        return counts;
    }

    FakeClock clock;
    RecordingDialog dialog;
    std::unique_ptr<AtmelX> madeEngine;  // destroyed before the simulation is reset
};

// The boot loader's acknowledgement and the maker's messages, as the
// protocol gives them.
inline std::vector<BYTE> Maker(std::vector<BYTE> command)
{
    std::vector<BYTE> bytes = winmm_sim::MakerHeader();
    bytes.insert(bytes.end(), command.begin(), command.end());
    bytes.push_back(0xF7);
    return bytes;
}
