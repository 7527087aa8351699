#pragma once

#include "platform/ui/Dialog.h"

// The About box: the program's icon, name and version, and an OK button.
class CAboutDlg : public ui::Dialog {
public:
    explicit CAboutDlg(HWND parent);
};
