#include "UIManager.h"

#include <atomic>

namespace {

// Set on the user-interface thread, read on the transfer's worker thread.
std::atomic<UIManager*> g_dialog{nullptr};

}  // namespace

UIManager* CurrentDialog() { return g_dialog.load(); }

void SetCurrentDialog(UIManager* dialog) { g_dialog.store(dialog); }
