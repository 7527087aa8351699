#pragma once
// The settings page open in this process (SetOpenPropertyPage, in
// UserButtonSettings.h) seen from the rest of the glue.

// Re-selects the open page's combo boxes from the stored settings; nothing
// while no page is open.
void RefreshOpenPropertyPage();
