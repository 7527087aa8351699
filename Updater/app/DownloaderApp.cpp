/*
 * Shows the wizard dialog modally, registering the common controls first because the dialog has a
 * progress bar.
 */
#include "DownloaderApp.h"

#include "DownloaderDlg.h"

#include <commctrl.h>

CDownloaderApp::CDownloaderApp() : ui::Application(L"Glidedeck Updater") {}

bool CDownloaderApp::InitInstance()
{
    InitCommonControls();
    CDownloaderDlg dialog;
    SetMainDialog(&dialog);
    dialog.DoModal();
    SetMainDialog(nullptr);
    return false;
}
