#pragma once

#include "platform/ui/Application.h"

// The updater program: runs the wizard dialog once, modally.
class CDownloaderApp : public ui::Application {
public:
    CDownloaderApp();

    // Returns false: the program ends when the dialog has closed.
    bool InitInstance() override;
};
