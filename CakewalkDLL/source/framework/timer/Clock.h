#pragma once
// The system clocks and the multimedia timer, reached through one replaceable
// source. Production code reads the real clocks; a test installs a source of
// its own to set the time and run timer ticks by hand.
#include <windows.h>
#include <mmsystem.h>

class IClockSource {
public:
    virtual DWORD TickCount() = 0;  // GetTickCount
    virtual DWORD MediaTime() = 0;  // timeGetTime
    virtual MMRESULT GetDevCaps(TIMECAPS* caps) = 0;
    virtual MMRESULT BeginPeriod(UINT period) = 0;
    virtual MMRESULT EndPeriod(UINT period) = 0;
    // Returns the timer id, 0 on failure.
    virtual UINT SetEvent(UINT delay, UINT resolution, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags) = 0;
    virtual MMRESULT KillEvent(UINT timerId) = 0;

protected:
    ~IClockSource() = default;
};

class CClock {
public:
    static DWORD GetTickCount();
    static DWORD TimeGetTime();
    static MMRESULT GetDevCaps(TIMECAPS* caps);
    static MMRESULT BeginPeriod(UINT period);
    static MMRESULT EndPeriod(UINT period);
    static UINT SetEvent(UINT delay, UINT resolution, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags);
    static MMRESULT KillEvent(UINT timerId);

    // The millisecond clocks wrap every 49.7 days. Two times are compared by
    // their signed distance, which stays right across the wrap for times
    // less than 24.8 days apart: a time just past the wrap is the later one.
    static bool IsEarlier(DWORD time, DWORD than);
    // True when now has reached due.
    static bool IsDue(DWORD due, DWORD now) { return !IsEarlier(now, due); }

    // Replaces the source for the whole process; null restores the system's.
    static void Install(IClockSource* source);

private:
    static IClockSource& Source();
};
