#pragma once

#include "UIManager.h"
#include "platform/ui/Dialog.h"

#include <windows.h>

// The wizard's window: the background picture with the current page text
// drawn on it in white, a progress bar, and Next and Previous buttons. It is
// the process-wide dialog while it exists. Its UIManager operations are
// called on the user-interface thread and on the wizard's worker; those
// that act on controls go through window messages.
class CDownloaderDlg : public ui::Dialog, public UIManager {
public:
    // Room for the longest page text; a longer text is cut to fit.
    static constexpr int kMessageCapacity = 512;

    explicit CDownloaderDlg(HWND parent = nullptr);
    ~CDownloaderDlg() override;

    void ShowNextButton(bool show) override;
    void ShowPreviousButton(bool show) override;
    void ShowProgressBar(bool show) override;
    void SetProgressPos(int position) override;
    void SetProgressRange(int maximum) override;
    void Refresh() override;
    void SetNextButtonText(const char* text) override;
    void SetPreviousButtonText(const char* text) override;
    void SetMessageText(const char* text) override;
    // Owned by the application's main window, which this dialog is while it runs.
    void ShowMessageBox(const char* text) override;
    void ExitApplication() override;

protected:
    BOOL OnInitDialog() override;
    // Closing (close box, Escape, the system menu) is refused while the
    // wizard's transfer runs.
    void OnOK() override;
    void OnCancel() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void ShowControl(int id, bool show);
    void SetControlText(int id, const char* text);
    void AddAboutItem();
    void SetDialogFont();
    void PlaceText();
    bool OnSysCommand(WPARAM command);
    bool OnCommand(WPARAM wParam);
    bool OnPaint();
    BOOL OnEraseBkgnd(HDC context);

    HICON m_icon;
};
