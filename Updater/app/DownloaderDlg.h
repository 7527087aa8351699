#pragma once

#include "platform/ui/Dialog.h"

#include <windows.h>

// The wizard's window: the background picture with the current page text
// drawn on it in white, a progress bar, and Next and Previous buttons.
class CDownloaderDlg : public ui::Dialog {
public:
    // Room for the longest page text; a longer text is cut to fit.
    static constexpr int kMessageCapacity = 512;

    explicit CDownloaderDlg(HWND parent = nullptr);
    ~CDownloaderDlg() override;

    void ShowNextButton(bool show);
    void ShowPreviousButton(bool show);
    void ShowProgressBar(bool show);
    void SetProgressPos(int position);
    void SetProgressRange(int maximum);
    void Refresh();
    void SetNextButtonText(const char* text);
    void SetPreviousButtonText(const char* text);
    // Takes effect at the next repaint.
    void SetMessageText(const char* text);
    void ShowMessageBox(const char* text);
    void ExitApplication();

protected:
    BOOL OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void ShowControl(int id, bool show);
    void SetControlText(int id, const char* text);
    void AddAboutItem();
    void SetDialogFont();
    void PlaceText();
    bool OnSysCommand(WPARAM command);
    bool OnPaint();
    BOOL OnEraseBkgnd(HDC context);

    HICON m_icon;
};
