// The wizard's page machine: every page with Next and Previous, and exactly
// what each press does to the dialog, against the simulated surface and boot
// loader.

#include "WizardTest.h"

#include <gmock/gmock.h>

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using Lines = std::vector<std::string>;

struct MachineCase {
    const char* name;
    WizardTest::Revision surface;
    bool bootLoader;
    const char* path;  // presses from page 0 to the page under test
    char press;
    int page;  // the page after the press (and the transfer it started)
    Lines calls;
};

}  // namespace

TEST_F(WizardTest, EveryPageWithNextAndPrevious)
{
    using R = Revision;
    const Lines none;
    const Lines exits = {"exit"};
    const Lines transferred = Concat({Shown(7), {"range 256"}, Shown(8)});
    const MachineCase cases[] = {
        {"welcome: Next", R::kAbsent, false, "", 'N', 1, Shown(1)},
        {"welcome: Previous does nothing", R::kAbsent, false, "", 'P', 0, none},
        {"firmware check: no surface", R::kAbsent, false, "N", 'N', 3, Shown(3)},
        {"firmware check: no answer", R::kSilent, false, "N", 'N', 3, Shown(3)},
        {"firmware check: current revision", R::kCurrent, false, "N", 'N', 2, Shown(2)},
        {"firmware check: another revision", R::kOther, false, "N", 'N', 3, Shown(3)},
        {"firmware check: Previous does nothing", R::kCurrent, false, "N", 'P', 1, none},
        {"up to date: Finish ends the program", R::kCurrent, false, "NN", 'N', 2, exits},
        {"up to date: Continue", R::kCurrent, false, "NN", 'P', 3, Shown(3)},
        {"restart in update mode: Next", R::kAbsent, false, "NN", 'N', 4, Shown(4)},
        {"restart in update mode: Previous", R::kAbsent, false, "NN", 'P', 1, Shown(1)},
        {"after Continue: Previous", R::kCurrent, false, "NNP", 'P', 1, Shown(1)},
        {"check flashing: Next", R::kAbsent, false, "NNN", 'N', 5, Shown(5)},
        {"check flashing: Previous", R::kAbsent, false, "NNN", 'P', 3, Shown(3)},
        {"find update mode: found", R::kAbsent, true, "NNNN", 'N', 6, Shown(6)},
        {"find update mode: missing", R::kAbsent, false, "NNNN", 'N', 5, {kNoSurfaceBox}},
        {"find update mode: Previous", R::kAbsent, true, "NNNN", 'P', 4, Shown(4)},
        {"ready: Previous", R::kAbsent, true, "NNNNN", 'P', 5, Shown(5)},
        {"ready: Next runs the transfer", R::kAbsent, true, "NNNNN", 'N', 8, transferred},
        {"complete: Finish ends the program", R::kAbsent, true, "NNNNNN", 'N', 8, exits},
        {"complete: Previous does nothing", R::kAbsent, true, "NNNNNN", 'P', 8, none},
    };
    for (const MachineCase& row : cases) {
        SCOPED_TRACE(row.name);
        StartOver();
        PlugSurface(row.surface);
        if (row.bootLoader) {
            PlugBootLoader();
        }
        MakeWizard();
        Press(row.path);
        dialog.Take();

        Press(std::string(1, row.press));

        EXPECT_EQ(wizard->GetPage(), row.page);
        EXPECT_THAT(dialog.Take(), ElementsAreArray(row.calls));
        EXPECT_FALSE(wizard->IsTransferRunning());
    }
}

TEST_F(WizardTest, TheDialogShowsTheFirstPageWhenItStarts)
{
    MakeWizard().ShowState();
    EXPECT_EQ(wizard->GetPage(), 0);
    EXPECT_THAT(dialog.Take(), ElementsAreArray(Shown(0)));
}

// The update-mode surface plugged in after a failed search is found by the
// next Next; the failed search shows only its box.
TEST_F(WizardTest, UpdateModeSurfaceMissingThenFound)
{
    MakeWizard();
    Press("NNNN");
    dialog.Take();

    Press("N");
    EXPECT_EQ(wizard->GetPage(), 5);
    EXPECT_THAT(dialog.Take(), ElementsAreArray(Lines{kNoSurfaceBox}));

    PlugBootLoader();
    Press("N");
    EXPECT_EQ(wizard->GetPage(), 6);
    EXPECT_THAT(dialog.Take(), ElementsAreArray(Shown(6)));
}

// The boot loader has the whole image and has left programming mode before
// the final page's text is shown.
TEST_F(WizardTest, TransferFillsTheFlashAndLeavesUpdateModeBeforeTheLastPage)
{
    PlugBootLoader();
    MakeWizard();
    bool leftBeforeText = false;
    dialog.hook = [&](const std::string& line) {
        if (line == "text 8") {
            leftBeforeText = winmm_sim::BootLoader(bootLoaderPort).left;
        }
    };
    Press("NNNNNN");

    EXPECT_EQ(wizard->GetPage(), 8);
    EXPECT_TRUE(leftBeforeText);
    const winmm_sim::BootLoaderState bootLoader = winmm_sim::BootLoader(bootLoaderPort);
    EXPECT_THAT(bootLoader.errors, IsEmpty());
    for (int i = 0; i < kImageBytes; ++i) {
        ASSERT_EQ(bootLoader.flash[i], static_cast<BYTE>(i * 7)) << "flash byte " << i;
    }
    EXPECT_EQ(dialog.ProgressPositions(), kImageBytes);
    EXPECT_FALSE(winmm_sim::IsOutputOpen(bootLoaderPort)) << "leaving closes the ports";
}

// A failed transfer shows its box first and then the Step 2 page; the user
// can go round again, and a new arrival on page 7 runs a new transfer.
TEST_F(WizardTest, FailedTransferShowsTheBoxThenStep2AndCanBeRepeated)
{
    PlugBootLoader();
    // The erase (the boot loader's second message, after the probe) is
    // answered with something that is not an acknowledgement.
    winmm_sim::ReplaceAck(bootLoaderPort, 1, {0xF0, 0x7E, 0x00, 0xF7});
    MakeWizard();
    Press("NNNNN");
    dialog.Take();

    Press("N");
    EXPECT_EQ(wizard->GetPage(), 3);
    EXPECT_THAT(dialog.Take(), ElementsAreArray(Concat({Shown(7), {kTransferFailedBox}, Shown(3)})));
    EXPECT_TRUE(winmm_sim::IsOutputOpen(bootLoaderPort)) << "the pair stays open until the next search";

    Press("NNNN");
    EXPECT_EQ(wizard->GetPage(), 8);
    EXPECT_THAT(dialog.Take(),
                ElementsAreArray(Concat({Shown(4), Shown(5), Shown(6), Shown(7), {"range 256"}, Shown(8)})));
}

// The whole journey of a surface plugged in in normal mode: the firmware
// check finds it and leaves its pair open; at Step 2 the user unplugs it and
// plugs it back in update mode (its boot loader's ports take the place of
// the vanished ones); the search closes the vanished pair, finds the boot
// loader, and the transfer fills its flash.
TEST_F(WizardTest, SurfaceRepluggedInUpdateModeAtStep2IsUpdated)
{
    struct Case {
        const char* name;
        Revision surface;
        const char* toStep2;  // presses from page 0 to the Step 2 page
        Lines calls;          // what they show
    };
    const Case cases[] = {
        {"older firmware", Revision::kOther, "NN", Concat({Shown(1), Shown(3)})},
        {"current firmware, then Continue", Revision::kCurrent, "NNP", Concat({Shown(1), Shown(2), Shown(3)})},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        StartOver();
        PlugSurface(row.surface);
        MakeWizard();
        Press(row.toStep2);
        ASSERT_EQ(wizard->GetPage(), 3);
        ASSERT_TRUE(winmm_sim::IsInputOpen(0) && winmm_sim::IsOutputOpen(0)) << "the surface's pair is still open";

        winmm_sim::Unplug(0, 0);
        PlugBootLoader();
        Press("NNNN");  // Step 3, Step 4, found: Step 5, and the transfer

        EXPECT_EQ(wizard->GetPage(), 8);
        EXPECT_THAT(
            dialog.Take(),
            ElementsAreArray(Concat({row.calls, Shown(4), Shown(5), Shown(6), Shown(7), {"range 256"}, Shown(8)})));
        EXPECT_FALSE(winmm_sim::IsInputOpen(0) || winmm_sim::IsOutputOpen(0)) << "the vanished pair was closed";
        const winmm_sim::BootLoaderState bootLoader = winmm_sim::BootLoader(bootLoaderPort);
        EXPECT_THAT(bootLoader.errors, IsEmpty());
        EXPECT_TRUE(bootLoader.left);
        for (int i = 0; i < kImageBytes; ++i) {
            ASSERT_EQ(bootLoader.flash[i], static_cast<BYTE>(i * 7)) << "flash byte " << i;
        }
        EXPECT_EQ(winmm_sim::PreparedHeaders(), 0u);
    }
}
