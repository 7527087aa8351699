/*
 * Forwards each clock and multimedia timer call to the source chosen at that moment: the installed
 * one, or the system's while none is installed. The choice is one atomic pointer shared by the
 * process and read anew on every call. An installed source is not owned, so it must outlive its
 * use.
 */
#include "timer/Clock.h"

#include <atomic>

namespace {

class CSystemClock final : public IClockSource {
public:
    DWORD TickCount() override { return ::GetTickCount(); }
    DWORD MediaTime() override { return ::timeGetTime(); }
    MMRESULT GetDevCaps(TIMECAPS* caps) override { return ::timeGetDevCaps(caps, sizeof(TIMECAPS)); }
    MMRESULT BeginPeriod(UINT period) override { return ::timeBeginPeriod(period); }
    MMRESULT EndPeriod(UINT period) override { return ::timeEndPeriod(period); }
    UINT SetEvent(UINT delay, UINT resolution, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags) override
    {
        return ::timeSetEvent(delay, resolution, proc, user, flags);
    }
    MMRESULT KillEvent(UINT timerId) override { return ::timeKillEvent(timerId); }
};

CSystemClock g_systemClock;
std::atomic<IClockSource*> g_source{nullptr};

}  // namespace

IClockSource& CClock::Source()
{
    // Loaded once, so that a concurrent Install cannot turn the pointer null between the test and
    // the dereference.
    IClockSource* source = g_source.load();
    return source ? *source : g_systemClock;
}

void CClock::Install(IClockSource* source) { g_source.store(source); }

DWORD CClock::GetTickCount() { return Source().TickCount(); }
DWORD CClock::TimeGetTime() { return Source().MediaTime(); }
MMRESULT CClock::GetDevCaps(TIMECAPS* caps) { return Source().GetDevCaps(caps); }
MMRESULT CClock::BeginPeriod(UINT period) { return Source().BeginPeriod(period); }
MMRESULT CClock::EndPeriod(UINT period) { return Source().EndPeriod(period); }

UINT CClock::SetEvent(UINT delay, UINT resolution, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags)
{
    return Source().SetEvent(delay, resolution, proc, user, flags);
}

MMRESULT CClock::KillEvent(UINT timerId) { return Source().KillEvent(timerId); }

// Across the wrap, time 5 against than 0xFFFFFFFB gives 10, so it is not earlier; swapped, the
// difference is -10 and it is.
bool CClock::IsEarlier(DWORD time, DWORD than) { return static_cast<LONG>(time - than) < 0; }
