#pragma once
// Checks and a screenshot of a settings page window of the built library.
#include <windows.h>

#include "SettingsPageIds.h"

namespace module_test {

using namespace settings_page;

// Each combo box holds the command-name table's 197 rows in table order,
// with each row's command id as its item data.
void ExpectCommandRows(HWND page);

// Lets the page paint, then writes what it shows to
// screenshots/<name>.png in the build tree.
void SavePageScreenshot(HWND page, const char* name);

}  // namespace module_test
