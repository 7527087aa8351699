#pragma once

#include "UIManager.h"

#include <vector>

// Records what the protocol engine tells the dialog: progress only. Any other
// call is counted, since the engine makes none.
class RecordingDialog : public UIManager {
public:
    void ShowNextButton(bool) override { ++otherCalls; }
    void ShowPreviousButton(bool) override { ++otherCalls; }
    void ShowProgressBar(bool) override { ++otherCalls; }
    void SetProgressPos(int position) override { positions.push_back(position); }
    void SetProgressRange(int maximum) override { ranges.push_back(maximum); }
    void Refresh() override { ++otherCalls; }
    void SetNextButtonText(const char*) override { ++otherCalls; }
    void SetPreviousButtonText(const char*) override { ++otherCalls; }
    void SetMessageText(const char*) override { ++otherCalls; }
    void ShowMessageBox(const char*) override { ++otherCalls; }
    void ExitApplication() override { ++otherCalls; }

    std::vector<int> ranges;
    std::vector<int> positions;
    int otherCalls = 0;
};
