#pragma once
// One half of a press-and-hold wind of the transport: the press that starts
// it or the release that ends it. The transport owns both records of a wind.
#include <windows.h>

#include "HostTime.h"
#include "state/StateConditionSet.h"

struct RepeatRecord {
    // A press is taken only while these hold; the caller of AddRepeat adds
    // them to the press record it is handed.
    CStateConditionSet conditions;
    BOOL release = FALSE;  // the release record of the pair
    DWORD period = 1;      // ticks between steps once the delay is over
    DWORD delay = 0;       // ticks from the press to the second step
    HostTime step{};
    BOOL backward = FALSE;
    // In a release record, the press record of its wind; compared, never
    // followed.
    const RepeatRecord* press = nullptr;
};
