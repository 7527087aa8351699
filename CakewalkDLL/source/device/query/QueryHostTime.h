#pragma once
// The host's current time as the transport and locator queries read it: in
// the host's floating-point format.
#include <windows.h>

#include "HostInterfaces.h"
#include "HostTransportIds.h"
#include "HostTime.h"

// The time read into a value whose format is set first; what the host
// answers is not looked at.
inline void ReadCurrentTimeInto(IHostTransport* transport, HostTime* time)
{
    time->format = kTimeFormatDouble;
    transport->GetTimeMark(kTimeMarkNow, time);
}

inline HostTime ReadCurrentTime(IHostTransport* transport)
{
    HostTime now{};
    ReadCurrentTimeInto(transport, &now);
    return now;
}
