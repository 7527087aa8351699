#pragma once
// A standard mutex that is ready when constructed. The thread library of
// this toolchain sets a std::mutex up, allocating it, at its first lock; a
// mutex taken on the busy paths (MIDI input, ticks, refreshes) is locked once
// here instead, so that those paths never allocate.
#include <mutex>

class CReadyMutex : public std::mutex {
public:
    CReadyMutex()
    {
        lock();
        unlock();
    }
    CReadyMutex(const CReadyMutex&) = delete;
    CReadyMutex& operator=(const CReadyMutex&) = delete;
};
