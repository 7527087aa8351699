/*
 * Sets up and drives the wizard against simulated MIDI ports, a fake clock and a recording dialog.
 * A test plugs in a surface or boot loader, makes the wizard, presses keys, and compares the
 * dialog's lines with those that Shown and Concat build. Teardown order matters, since the wizard
 * may still own a running worker and open ports.
 */
#include "WizardTest.h"

const char* const WizardTest::kNoSurfaceBox =
    "box: Error: Could not find Glidedeck control surface.  Check the cables to ensure it is properly connected and "
    "press Next to try again.";
const char* const WizardTest::kTransferFailedBox =
    "box: I'm sorry, an error occured downloading the firmware. Please go back to Step 2 and retry.";

void WizardTest::SetUp()
{
    SimulatedMidiTest::SetUp();
    winmm_sim::SetScheduler([this](DWORD delayMs, std::function<void()> work) { clock.After(delayMs, work); });
    SetCurrentDialog(&dialog);
    for (int i = 0; i < kImageBytes; ++i) {
        // The cast keeps the low byte, so i = 37 gives 259 - 256 = 3. As 7 is odd, the 256 values
        // all differ, and a byte sent to the wrong place shows up.
        m_image.push_back(static_cast<BYTE>(i * 7));
    }
}

void WizardTest::StartOver()
{
    // Destroying the wizard ends its worker and closes its ports, so this must come before the
    // violations are read and the ports are reset.
    wizard.reset();
    EXPECT_THAT(winmm_sim::Violations(), ::testing::IsEmpty());
    winmm_sim::Reset();
    winmm_sim::SetScheduler([this](DWORD delayMs, std::function<void()> work) { clock.After(delayMs, work); });
    dialog.Take();
}

void WizardTest::TearDown()
{
    // The wizard's destruction waits for a worker that may still write to the dialog, so the
    // dialog is withdrawn afterwards.
    wizard.reset();
    SetCurrentDialog(nullptr);
    SimulatedMidiTest::TearDown();
}

void WizardTest::PlugSurface(Revision revision)
{
    if (revision == Revision::kAbsent) {
        return;
    }
    const UINT in = winmm_sim::AddInputPort("Glidedeck");
    const UINT out = winmm_sim::AddOutputPort("Glidedeck");
    std::vector<BYTE> reply;
    // A silent surface keeps the empty reply; the current one answers 1.35 and the other 1.34.
    if (revision != Revision::kSilent) {
        reply = winmm_sim::IdentityReply(revision == Revision::kCurrent ? "1.35" : "1.34");
    }
    winmm_sim::AttachSurface(in, out, reply);
}

void WizardTest::PlugBootLoader()
{
    const UINT in = winmm_sim::AddInputPort("Glidedeck Update Mode");
    bootLoaderPort = winmm_sim::AddOutputPort("Glidedeck Update Mode");
    winmm_sim::AttachBootLoader(in, bootLoaderPort);
}

LBProductManager& WizardTest::MakeWizard(XThreadSystem& threads)
{
    // The image points into m_image instead of holding the bytes, so m_image must stay unchanged
    // while a wizard uses it.
    FirmwareImage image;
    image.data = m_image.data();
    image.size = static_cast<int>(m_image.size());
    wizard.reset(new LBProductManager(clock, image, threads));
    return *wizard;
}

void WizardTest::Press(const std::string& keys)
{
    for (char key : keys) {
        // Any key but 'N' counts as Previous. Joining after each press lets a transfer finish
        // before the next key.
        key == 'N' ? wizard->Next() : wizard->Previous();
        wizard->Join();
    }
}

std::vector<std::string> WizardTest::Shown(int page)
{
    // Indexed by page, from 0 to 8, while the text numbers follow kWizardTexts: pages 2, 3 and 4
    // show texts 4, 2 and 3.
    const std::vector<std::string> pages[] = {
        {"text 0", "next shown", "previous hidden", "progress hidden", "refresh"},
        {"text 1", "next shown", "previous hidden", "progress hidden", "refresh"},
        {"text 4", "progress hidden", "next reads Finish", "next shown", "previous reads Continue", "previous shown",
         "refresh"},
        {"text 2", "next reads Next", "next shown", "previous reads Previous", "previous shown", "progress hidden",
         "refresh"},
        {"text 3", "next shown", "previous shown", "progress hidden", "refresh"},
        {"text 5", "next shown", "previous shown", "progress hidden", "refresh"},
        {"text 6", "next shown", "previous shown", "progress hidden", "refresh"},
        {"text 7", "next hidden", "previous hidden", "progress shown", "refresh"},
        {"text 8", "progress hidden", "next reads Finish", "next shown", "previous hidden", "refresh"},
    };
    return pages[page];
}

std::vector<std::string> WizardTest::Concat(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> joined;
    for (const auto& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}
