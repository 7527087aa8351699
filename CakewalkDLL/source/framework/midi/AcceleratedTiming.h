#pragma once
// The accelerated mode's timing, shared by every listener in the process: a
// second encoder, or a second surface, steps on the same clock. It holds the
// times of the clock source in force (timer/Clock.h) when the steps were
// made.
#include <windows.h>

#include <atomic>

struct AcceleratedTiming {
    enum Direction : int { kNone = 0, kDown = 1, kUp = 2 };

    std::atomic<int> lastDirection{kNone};
    std::atomic<DWORD> directionChangeTime{0};
    std::atomic<DWORD> lastDownTime{0};
    std::atomic<DWORD> lastUpTime{0};
};

AcceleratedTiming& ProcessAcceleratedTiming();
