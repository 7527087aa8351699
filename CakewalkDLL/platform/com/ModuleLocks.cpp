/*
 * Keeps two independent atomic counters, so that threads can take and drop locks at once without
 * losing a count.
 */
#include "ModuleLocks.h"

#include <atomic>

namespace com {
namespace {
std::atomic<LONG> g_appLocks{0};
std::atomic<LONG> g_moduleLocks{0};
}  // namespace

void LockApp() { ++g_appLocks; }
void UnlockApp() { --g_appLocks; }
LONG AppLockCount() { return g_appLocks; }

void LockModule() { ++g_moduleLocks; }
void UnlockModule() { --g_moduleLocks; }
LONG ModuleLockCount() { return g_moduleLocks; }

}  // namespace com
