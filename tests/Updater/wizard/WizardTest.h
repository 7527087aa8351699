#pragma once

#include "FakeClock.h"
#include "LBProductManager.h"
#include "RecordingUIManager.h"
#include "SimulatedMidiTest.h"
#include "winmm_sim/Devices.h"

#include <memory>
#include <string>
#include <vector>

// Base of the wizard's tests: the simulated MIDI system with synchronous
// delivery, a fake clock for the engine's waits and pauses (the worker
// thread is real), a recording dialog as the process-wide dialog, and a
// two-page image to send.
class WizardTest : public SimulatedMidiTest {
public:
    // The surface in normal mode: not plugged in, plugged in but silent, or
    // answering with the current or another firmware revision.
    enum class Revision { kAbsent, kSilent, kCurrent, kOther };

protected:
    void SetUp() override;
    void TearDown() override;

    void PlugSurface(Revision revision);
    // The surface in update mode: its boot loader.
    void PlugBootLoader();

    LBProductManager& MakeWizard(XThreadSystem& threads = XSystemThreads());
    // A new simulated MIDI system without ports, and no wizard; the misuses
    // of the old one fail the test.
    void StartOver();
    // Presses 'N' (Next) or 'P' (Previous) in turn, each time waiting for a
    // transfer it started to end.
    void Press(const std::string& keys);

    // What showing the page does to the dialog, in order.
    static std::vector<std::string> Shown(int page);
    static std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts);

    static const char* const kNoSurfaceBox;
    static const char* const kTransferFailedBox;
    static constexpr int kImageBytes = 256;

    FakeClock clock;
    RecordingUIManager dialog;
    std::unique_ptr<LBProductManager> wizard;  // gone before the simulation is reset
    UINT bootLoaderPort = 0;

private:
    std::vector<BYTE> m_image;
};
