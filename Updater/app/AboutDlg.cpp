/*
 * Ties the About box to its dialog template and owner window.
 */
#include "AboutDlg.h"

#include "res/resource.h"

CAboutDlg::CAboutDlg(HWND parent) : ui::Dialog(IDD_ABOUTBOX, parent) {}
