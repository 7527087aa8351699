#include "UpdaterProcess.h"

#include "DownloaderApp.h"
#include "LBProductManager.h"

// One translation unit, so that the order below is the order of
// construction.
namespace {
ui::Font g_dialogFont;
ui::Image g_backgroundImage;
CDownloaderApp g_application;
LBProductManager g_productManager;
}  // namespace

LBProductManager& TheProductManager() { return g_productManager; }

ui::Font& DialogFont() { return g_dialogFont; }

ui::Image& BackgroundImage() { return g_backgroundImage; }
