#pragma once
// The two counts that decide whether the library may unload: objects that
// hold an application lock for their lifetime, and locks taken on the module
// (class-factory LockServer, live class objects).
#include <windows.h>

namespace com {

void LockApp();
void UnlockApp();
LONG AppLockCount();

void LockModule();
void UnlockModule();
LONG ModuleLockCount();

// Holds an application lock for its own lifetime.
class AppLock {
public:
    AppLock() { LockApp(); }
    ~AppLock() { UnlockApp(); }
    AppLock(const AppLock&) = delete;
    AppLock& operator=(const AppLock&) = delete;
};

// Holds a module lock for its own lifetime.
class ModuleLock {
public:
    ModuleLock() { LockModule(); }
    ~ModuleLock() { UnlockModule(); }
    ModuleLock(const ModuleLock&) = delete;
    ModuleLock& operator=(const ModuleLock&) = delete;
};

}  // namespace com
