#pragma once

#include "UIManager.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A dialog that records what the wizard and the engine do to it, in order,
// as short lines: "text 4" (the page text numbered as the wizard's texts
// are), "next shown", "previous reads Continue", "box: <text>", "exit",
// "range 256". Progress positions are counted, not listed. A hook sees every
// line on the calling thread, before the call returns.
class RecordingUIManager : public UIManager {
public:
    void ShowNextButton(bool show) override { Record(show ? "next shown" : "next hidden"); }
    void ShowPreviousButton(bool show) override { Record(show ? "previous shown" : "previous hidden"); }
    void ShowProgressBar(bool show) override { Record(show ? "progress shown" : "progress hidden"); }
    void SetProgressPos(int) override;
    void SetProgressRange(int maximum) override { Record("range " + std::to_string(maximum)); }
    void Refresh() override { Record("refresh"); }
    void SetNextButtonText(const char* text) override { Record(std::string("next reads ") + text); }
    void SetPreviousButtonText(const char* text) override { Record(std::string("previous reads ") + text); }
    void SetMessageText(const char* text) override;
    void ShowMessageBox(const char* text) override { Record(std::string("box: ") + text); }
    void ExitApplication() override { Record("exit"); }

    // The lines recorded since the last Take, which forgets them.
    std::vector<std::string> Take();
    int ProgressPositions();

    std::function<void(const std::string& line)> hook;

private:
    void Record(const std::string& line);

    std::mutex m_lock;
    std::vector<std::string> m_lines;
    int m_positions = 0;
};

// The wizard's nine texts as the wizard numbers them.
extern const char* const kWizardTexts[9];
