// The settings page open in this process: one for every surface, set by the
// page from its dialog's creation to its destruction.
#include "glue/OpenPropertyPage.h"

#include <atomic>

#include "glue/UserButtonSettings.h"
#include "proppage/ControlSurfacePropPage.h"

namespace {
// Written by the page on the host's user-interface thread, read by the
// host's persistence calls: a whole pointer at a time.
std::atomic<CControlSurfacePropPage*> g_openPage{nullptr};
}  // namespace

void SetOpenPropertyPage(CControlSurfacePropPage* page) { g_openPage = page; }

void RefreshOpenPropertyPage()
{
    if (CControlSurfacePropPage* page = g_openPage)
        page->RefreshFromSurface();
}
