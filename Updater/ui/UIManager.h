#pragma once

// What the wizard and the protocol engine may do to the updater's window.
// The dialog implements it; the others reach it only through CurrentDialog,
// which is empty while no dialog exists, and skip their calls then.
class UIManager {
public:
    virtual ~UIManager() = default;

    virtual void ShowNextButton(bool show) = 0;
    virtual void ShowPreviousButton(bool show) = 0;
    virtual void ShowProgressBar(bool show) = 0;
    virtual void SetProgressPos(int position) = 0;
    // The range starts at 1; maximum is taken as 16 bits.
    virtual void SetProgressRange(int maximum) = 0;
    // Redraws the whole window, background and text.
    virtual void Refresh() = 0;
    virtual void SetNextButtonText(const char* text) = 0;
    virtual void SetPreviousButtonText(const char* text) = 0;
    // Takes effect at the next Refresh.
    virtual void SetMessageText(const char* text) = 0;
    virtual void ShowMessageBox(const char* text) = 0;
    // Ends the process at once.
    virtual void ExitApplication() = 0;
};

// The process-wide dialog pointer. The dialog sets it when it is constructed
// and clears it (null) when it is destroyed; callers fetch it for each use.
UIManager* CurrentDialog();
void SetCurrentDialog(UIManager* dialog);
