#pragma once
// Resource numbers of the library, shared by the resource scripts and the code.
#define IDR_CONTROLSURFACE 103
#define IDR_CONTROLSURFACEPROPPAGE 104
#define IDR_TYPELIB 1

// Strings; only the page's caption is read.
#define IDS_PROJNAME 100
#define IDS_CONTROLSURFACE_DESC 102
#define IDS_PROPPAGE_CAPTION 103

// The settings page and its controls.
#define IDD_PROPPAGE 105
#define IDC_USER_COMMAND 206
#define IDC_PROJ_COMMAND 207
#define IDC_SHIFT_MIX_COMMAND 208
#define IDC_SHIFT_PROJ_COMMAND 209
#define IDC_SHIFT_TRNS_COMMAND 210
#define IDC_LINK_WAI 211
