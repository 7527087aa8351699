// Resource and control ids of the updater program.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_UPDATER_DIALOG 102
#define IDR_MAINFRAME 128
#define IDB_BACKGROUND 132
#define IDB_SURFACE 135
#define IDB_MISSING 140 /* named by a hidden picture control; there is no such bitmap */
#define IDB_BANNER 141

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#define IDC_TEXT_POSITION 1000
#define IDC_PROGRESS 1001
#define IDC_PREVIOUS 1002
#define IDC_NEXT 1003

// The About item of the system menu.
#define IDM_ABOUTBOX 0x0010
