#pragma once
// Numbers of the host's transport that the plug-in passes on its transport
// calls.
#include <windows.h>

// Transport flags (SetTransportFlag, GetTransportFlag).
constexpr DWORD kTransportFlagPlay = 1;
constexpr DWORD kTransportFlagHold = 2;  // its meaning is the host's
constexpr DWORD kTransportFlagRecord = 3;
constexpr DWORD kTransportFlagWrite = 4;
constexpr DWORD kTransportFlagLoop = 5;
constexpr DWORD kTransportFlagPunch = 6;

// Time marks (SetTimeMark, GetTimeMark).
constexpr DWORD kTimeMarkNow = 0;
constexpr DWORD kTimeMarkLoopStart = 1;
constexpr DWORD kTimeMarkLoopEnd = 2;
constexpr DWORD kTimeMarkPunchIn = 3;
constexpr DWORD kTimeMarkPunchOut = 4;
