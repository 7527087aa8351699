#pragma once
// The busy paths of the real device surface, as the host and the surface
// drive them: fader moves, encoder detents and button presses with the
// timer's ticks and the host's answers to the refresh requests they bring,
// and the host's refreshes, steady or with every value of the strip changed.
// Each path says what a round of it must make the surface do, as host calls.
// The device allocation test asserts that the paths allocate nothing; the
// device benchmark measures them.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "FakeHost.h"
#include "ManualClock.h"
#include "surface/ControlSurface.h"

namespace devicepaths {

// A host call that a round of a path makes: its name and leading arguments,
// exactly perRound times a round, or at least that often.
struct ExpectedCall {
    const char* name;
    std::vector<uint64_t> args;
    int perRound;
    bool atLeast;
};

struct Path {
    const char* name;
    int operationsPerRound;  // fader moves, detents, presses or refreshes
    // Surface input: the short messages of a round, msApart on the clock.
    std::vector<DWORD> input;
    DWORD msApart;
    // Host refreshes: two a round (the strip's name and most parameters
    // refresh on one parity), after the host changed every value of the
    // strip when changeValues is set.
    bool changeValues;
    std::vector<ExpectedCall> expected;
};

const std::vector<Path>& InputPaths();
const std::vector<Path>& RefreshPaths();

// Names and values of the host's first two tracks that the paths show.
void SetUpHost(fakehost::FakeHost& host);

// Drives a connected surface as the host does, on the manual clock. What the
// fake host and the clock do for their own records is left out of an
// allocation count.
class HostDrive {
public:
    HostDrive(IControlSurface* surface, fakehost::FakeHost& host, CManualClock& clock);

    // One round of the path.
    void Round(const Path& path, int round);
    // The host answers each refresh request with a refresh that carries its
    // cookie.
    void AnswerRequests();
    // From now on the host counts the calls that the path expects and keeps
    // no record, so that its bookkeeping is not timed with the surface.
    void CountCallsOf(const Path& path);
    // The calls made since the host's records or counts were last cleared.
    int Made(const ExpectedCall& expected) const;
    // True when they hold every call that `rounds` rounds of the path make.
    bool Holds(const ExpectedCall& expected, int rounds) const;

private:
    // Time passes; each 10 ms tick runs the timer and the host answers what
    // it brought.
    void Pass(DWORD ms);
    void ChangeEveryStripValue(int round);

    IControlSurface* m_surface;
    fakehost::FakeHost& m_host;
    CManualClock& m_clock;
    DWORD m_untilTick = 0;
};

}  // namespace devicepaths
