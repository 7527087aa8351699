#pragma once
// The command ids of the device's button and LED tables: the host commands
// the buttons run or show, and the device's own pseudo commands, which never
// reach the host.
#include <windows.h>

// Host command ids (the command-name table names them).
namespace HostCommand {
constexpr DWORD kNone = 0;
constexpr DWORD kFileSave = 3;
constexpr DWORD kTransportPlay = 16;
constexpr DWORD kTransportRecord = 17;
constexpr DWORD kGoBeginning = 35;
constexpr DWORD kGoEnd = 36;
constexpr DWORD kUndo = 41;
constexpr DWORD kConsole = 106;
constexpr DWORD kInsertMarker = 151;
constexpr DWORD kRedo = 152;
constexpr DWORD kPreviousMarker = 168;
constexpr DWORD kNextMarker = 169;
constexpr DWORD kTransportStop = 170;
constexpr DWORD kShowTransport = 186;
constexpr DWORD kLoopToggle = 217;
}  // namespace HostCommand

// The device's own commands.
namespace PseudoCommand {
constexpr DWORD kSelectPrevious = 20000;  // Left
constexpr DWORD kBank = 20001;            // while held, Left and Right step by 8
constexpr DWORD kSelectNext = 20002;      // Right
constexpr DWORD kOutput = 20003;          // switch between tracks and buses
constexpr DWORD kRead = 20004;            // read automation of the selected strip
constexpr DWORD kWrite = 20005;           // write automation of the selected strip
constexpr DWORD kOff = 20006;             // the automation-enabled flag
constexpr DWORD kFaderTouch = 20007;
constexpr DWORD kRewind = 20008;
constexpr DWORD kForward = 20009;
constexpr DWORD kPunch = 20010;

constexpr bool IsWind(DWORD command) { return command == kRewind || command == kForward; }
}  // namespace PseudoCommand
