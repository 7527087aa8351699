#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

// The program's process-wide objects. They are constructed in this order at
// start and destroyed in reverse at exit: the dialog font, the background
// image, the application object, the wizard (reached through
// TheProductManager). The wizard thus goes first: it waits for a running
// transfer before its engine closes the ports.
ui::Font& DialogFont();
ui::Image& BackgroundImage();
