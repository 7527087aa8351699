#pragma once
// The accelerated mode's timing is process-wide and holds times of the clock
// that was in force at the last encoder step: an earlier test's clock, in a
// test program. A fixture restarts it, so that its encoder steps are timed
// from its own clock only, whatever ran before it.
#include "midi/AcceleratedTiming.h"

inline void RestartAcceleratedTiming()
{
    AcceleratedTiming& timing = ProcessAcceleratedTiming();
    timing.lastDirection = AcceleratedTiming::kNone;
    timing.directionChangeTime = 0;
    timing.lastDownTime = 0;
    timing.lastUpTime = 0;
}
