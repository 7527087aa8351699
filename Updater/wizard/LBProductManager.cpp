/*
 * Drives the update wizard: Next and Previous choose the page, and ShowState replays that page's
 * steps on the dialog. Entering the updating page starts a thread whose Run downloads the firmware
 * and picks the following page from the result. Both button handlers return at once while the
 * transfer runs, because the worker then changes the page itself.
 */
#include "LBProductManager.h"

#include "UIManager.h"
#include "WizardPages.h"

using namespace wizard;

namespace {

void ShowMessageBox(const char* text)
{
    if (UIManager* dialog = CurrentDialog()) {
        dialog->ShowMessageBox(text);
    }
}

// One step of showing a page that acts on the dialog.
void ApplyStep(UIManager& dialog, Step step, const char* text)
{
    switch (step) {
    case Step::kMessageText: dialog.SetMessageText(text); break;
    case Step::kShowNext: dialog.ShowNextButton(true); break;
    case Step::kHideNext: dialog.ShowNextButton(false); break;
    case Step::kShowPrevious: dialog.ShowPreviousButton(true); break;
    case Step::kHidePrevious: dialog.ShowPreviousButton(false); break;
    case Step::kShowProgress: dialog.ShowProgressBar(true); break;
    case Step::kHideProgress: dialog.ShowProgressBar(false); break;
    case Step::kNextReadsFinish: dialog.SetNextButtonText("Finish"); break;
    case Step::kNextReadsNext: dialog.SetNextButtonText("Next"); break;
    case Step::kPreviousReadsContinue: dialog.SetPreviousButtonText("Continue"); break;
    case Step::kPreviousReadsPrevious: dialog.SetPreviousButtonText("Previous"); break;
    case Step::kRefresh: dialog.Refresh(); break;
    case Step::kLeaveUpdateMode: break;
    }
}

}  // namespace

LBProductManager::LBProductManager(XMIDIClock& clock, FirmwareImage image, XThreadSystem& threads)
    : XThread(false, "LBProductmgr", threads), m_engine(clock, image)
{
}

// Run uses m_engine, which is destroyed right after this body, so the transfer thread has to end
// first.
LBProductManager::~LBProductManager() { Join(); }

void LBProductManager::Next()
{
    if (m_transferRunning) {
        return;
    }
    switch (m_page) {
    case kCheckFirmware:
        // False covers both a surface that did not answer and one with another revision; either
        // way the user is led to update mode.
        m_page = m_engine.FindSurface() ? kUpToDate : kRestartInUpdateMode;
        ShowState();
        break;
    case kUpToDate:
    case kUpdateComplete:
        if (UIManager* dialog = CurrentDialog()) {
            dialog->ExitApplication();
        }
        break;
    case kFindUpdateModeSurface:
        if (!m_engine.FindUpdateModeSurface()) {
            ShowMessageBox(kNoUpdateModeSurfaceText);
            break;
        }
        GoToNextPage();
        break;
    case kUpdating: break;
    default: GoToNextPage(); break;
    }
}

void LBProductManager::Previous()
{
    if (m_transferRunning) {
        return;
    }
    switch (m_page) {
    case kUpToDate: m_page = kRestartInUpdateMode; break;
    case kRestartInUpdateMode: m_page = kCheckFirmware; break;
    case kCheckFlashing:
    case kFindUpdateModeSurface:
    // Steps back by number, so the page constants must stay in wizard order.
    case kReadyToUpdate: m_page = m_page - 1; break;
    default: return;
    }
    ShowState();
}

void LBProductManager::ShowState()
{
    const PageLayout& layout = LayoutOf(m_page);
    for (Step step : layout.steps) {
        // This step goes to the engine, so it runs even when no dialog exists.
        if (step == Step::kLeaveUpdateMode) {
            m_engine.LeaveUpdateMode();
        } else if (UIManager* dialog = CurrentDialog()) {
            ApplyStep(*dialog, step, layout.text);
        }
    }
}

void LBProductManager::GoToNextPage()
{
    m_page = m_page + 1;
    ShowState();
    // The updating page is shown before the worker starts, so it cannot be drawn over the worker's
    // closing page.
    if (m_page == kUpdating) {
        StartTransfer();
    }
}

void LBProductManager::StartTransfer()
{
    // Set before Start, since the worker may finish and clear it before Start returns. A thread
    // that fails to start ends as a failed transfer, on the calling thread.
    m_transferRunning = true;
    if (!Start(kTransferPriority)) {
        EndTransfer(false);
    }
}

void LBProductManager::Run() { EndTransfer(m_engine.DownloadFirmware()); }

// The error box comes first, the page once it has been closed.
void LBProductManager::EndTransfer(bool succeeded)
{
    m_page = succeeded ? kUpdateComplete : kRestartInUpdateMode;
    if (!succeeded) {
        ShowMessageBox(kTransferFailedText);
    }
    ShowState();
    // Cleared last, so the buttons stay inert until the closing page has been chosen and shown.
    m_transferRunning = false;
}
