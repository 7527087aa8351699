// The transfer's worker thread: input ignored while it shows its last page,
// a thread that cannot start, and the wizard destroyed under a running
// transfer.

#include "WizardTest.h"
#include "support/ManualEvent.h"

#include <gmock/gmock.h>

#include <atomic>

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

class RefusingThreads : public XThreadSystem {
public:
    HANDLE CreateSuspendedThread(Procedure, void*, unsigned*) override { return nullptr; }
};

}  // namespace

// While the worker is inside its last calls to the window (the final page,
// or the error box before it), Next (Enter reaches it even while the button
// is hidden) and Previous do nothing and the dialog may not close.
TEST_F(WizardTest, InputIsIgnoredWhileTheWorkerShowsItsLastPage)
{
    struct Case {
        const char* name;
        bool fails;
        std::string holdAt;  // the worker's call during which the user acts
        int page;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"final page", false, "text 8", 8, Concat({Shown(7), {"range 256"}, Shown(8)})},
        {"error box", true, kTransferFailedBox, 3, Concat({Shown(7), {kTransferFailedBox}, Shown(3)})},
        {"Step 2 page after the box", true, "text 2", 3, Concat({Shown(7), {kTransferFailedBox}, Shown(3)})},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        StartOver();
        PlugBootLoader();
        if (row.fails) {
            winmm_sim::ReplaceAck(bootLoaderPort, 1, {0xF0, 0x7E, 0x00, 0xF7});
        }
        MakeWizard();
        Press("NNNNN");
        dialog.Take();
        ManualEvent held, resume;
        dialog.hook = [&](const std::string& line) {
            if (line == row.holdAt) {
                held.Set();
                resume.Wait();
            }
        };

        wizard->Next();
        ASSERT_TRUE(held.Wait());
        EXPECT_TRUE(wizard->IsTransferRunning());
        wizard->Next();
        wizard->Previous();
        EXPECT_EQ(wizard->GetPage(), row.page);
        resume.Set();
        wizard->Join();
        dialog.hook = nullptr;

        EXPECT_FALSE(wizard->IsTransferRunning());
        EXPECT_EQ(wizard->GetPage(), row.page);
        EXPECT_THAT(dialog.Take(), ElementsAreArray(row.calls));
    }
}

// A worker that cannot start is a failed transfer: the box, then Step 2.
TEST_F(WizardTest, TransferThreadThatCannotStartIsReported)
{
    PlugBootLoader();
    RefusingThreads threads;
    MakeWizard(threads);
    Press("NNNNN");
    dialog.Take();

    Press("N");

    EXPECT_EQ(wizard->GetPage(), 3);
    EXPECT_FALSE(wizard->IsTransferRunning());
    EXPECT_THAT(dialog.Take(), ElementsAreArray(Concat({Shown(7), {kTransferFailedBox}, Shown(3)})));
    EXPECT_EQ(winmm_sim::BootLoader(bootLoaderPort).commands, "x") << "only the probe reached the boot loader";
    Press("P");
    EXPECT_EQ(wizard->GetPage(), 1);
}

// Destroying the wizard while its worker is in the middle of the transfer
// waits for the transfer to end before the engine closes its ports: the
// transfer completes on live ports and shows its last page.
TEST_F(WizardTest, DestroyingTheWizardWaitsForABlockedWorker)
{
    PlugBootLoader();
    MakeWizard();
    Press("NNNNN");
    dialog.Take();
    LBProductManager* const raw = wizard.get();
    ManualEvent blocked;
    std::atomic<bool> sawDestruction{false};
    dialog.hook = [&](const std::string& line) {
        if (line == "range 256") {
            blocked.Set();
            // Held until destruction has begun and is waiting.
            while (!raw->IsStopRequested()) {
                Sleep(1);
            }
            sawDestruction = true;
        }
    };
    raw->Next();
    ASSERT_TRUE(blocked.Wait());

    wizard.reset();

    EXPECT_TRUE(sawDestruction);
    EXPECT_THAT(dialog.Take(), ElementsAreArray(Concat({Shown(7), {"range 256"}, Shown(8)})));
    const winmm_sim::BootLoaderState bootLoader = winmm_sim::BootLoader(bootLoaderPort);
    EXPECT_THAT(bootLoader.errors, IsEmpty());
    EXPECT_TRUE(bootLoader.left);
    EXPECT_FALSE(winmm_sim::IsOutputOpen(bootLoaderPort));
}
