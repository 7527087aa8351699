#pragma once
// WinHelp command numbers, as the page's help button and the help messages
// give them, turned into the HTML Help commands that mean the same.
#include <windows.h>

// HELP_FINDER gives HH_HELP_FINDER and so on; a command with no HTML Help
// counterpart gives HH_DISPLAY_TOPIC.
UINT MapHelpCommand(UINT winHelpCommand);
