#pragma once

#include <vector>

// The wizard's pages: the text each shows and the order in which showing it
// acts on the dialog.

namespace wizard {

constexpr int kPageCount = 9;

enum Page {
    kWelcome = 0,
    kCheckFirmware = 1,
    kUpToDate = 2,
    kRestartInUpdateMode = 3,
    kCheckFlashing = 4,
    kFindUpdateModeSurface = 5,
    kReadyToUpdate = 6,
    kUpdating = 7,
    kUpdateComplete = 8,
};

// One thing that showing a page does.
enum class Step {
    kLeaveUpdateMode,  // the engine's, before the page is shown
    kMessageText,
    kShowNext,
    kHideNext,
    kShowPrevious,
    kHidePrevious,
    kShowProgress,
    kHideProgress,
    kNextReadsFinish,
    kNextReadsNext,
    kPreviousReadsContinue,
    kPreviousReadsPrevious,
    kRefresh,
};

struct PageLayout {
    const char* text;
    std::vector<Step> steps;
};

// The layout of a page from 0 to kPageCount - 1.
const PageLayout& LayoutOf(int page);

extern const char* const kNoUpdateModeSurfaceText;
extern const char* const kTransferFailedText;

}  // namespace wizard
