#include "HelpCommandMap.h"

#include <htmlhelp.h>

UINT MapHelpCommand(UINT winHelpCommand)
{
    switch (winHelpCommand) {
    case HELP_CONTEXT: return HH_HELP_CONTEXT;
    case HELP_QUIT: return HH_CLOSE_ALL;
    case HELP_INDEX: return HH_DISPLAY_INDEX;
    case HELP_CONTEXTPOPUP: return HH_DISPLAY_TEXT_POPUP;
    case HELP_CONTEXTMENU: return HH_TP_HELP_CONTEXTMENU;
    case HELP_FINDER: return HH_HELP_FINDER;
    case HELP_WM_HELP: return HH_TP_HELP_WM_HELP;
    default: return HH_DISPLAY_TOPIC;
    }
}
