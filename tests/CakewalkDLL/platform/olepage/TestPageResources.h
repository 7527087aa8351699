#pragma once
// Resources of the property-page tests' program.
#define IDD_TEST_PAGE 1
#define IDD_TEST_PAGE_EX 2
#define IDD_TEST_PAGE_SYSTEM_FONT 3
#define IDS_TEST_CAPTION 1
#define IDC_TEST_EDIT 11
#define IDC_TEST_BUTTON 12
#define IDC_TEST_CHECK 13
