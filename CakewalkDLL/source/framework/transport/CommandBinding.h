#pragma once
// One host command that a MIDI key of the command bindings runs while its
// conditions hold.
#include <windows.h>

#include "state/StateConditionSet.h"

struct CommandBinding {
    explicit CommandBinding(DWORD id) : commandId(id) {}

    // The caller of AddCommand adds these to the binding it is handed.
    CStateConditionSet conditions;
    DWORD commandId;  // the host's command number
};
