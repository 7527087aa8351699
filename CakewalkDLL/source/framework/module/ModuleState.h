#pragma once
// Marks an entry from the host into the library. A library built on a
// framework with per-module state would switch to its own state here and
// restore the caller's on return; ours keeps no such state, so the guard has
// nothing to switch, but every host entry still opens with one so that the
// rule stays visible where it matters.
class ModuleStateGuard {
public:
    ModuleStateGuard() {}
    ~ModuleStateGuard() {}
    ModuleStateGuard(const ModuleStateGuard&) = delete;
    ModuleStateGuard& operator=(const ModuleStateGuard&) = delete;
};
