#pragma once

// Notes what the test program frees while an instance is alive (the program
// replaces the global operator delete), so that a test can tell whether an
// object was destroyed and freed. One instance at a time.
class FreedMemory {
public:
    FreedMemory();
    ~FreedMemory();

    FreedMemory(const FreedMemory&) = delete;
    FreedMemory& operator=(const FreedMemory&) = delete;

    bool WasFreed(const void* address) const;
    // More was freed than the log holds: WasFreed no longer knows.
    bool Overflowed() const;
};
