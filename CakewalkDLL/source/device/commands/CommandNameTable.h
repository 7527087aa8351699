#pragma once
// The host commands that the user buttons can be given, as the settings page
// lists them: each row pairs the name shown to the user with the host's
// command id. Row 0 is "No Command Assigned " (id 0, runs nothing); rows 1 to
// 5 are the commands stored before the user has chosen any.
#include <windows.h>

struct CommandName {
    const char* name;  // shown exactly as stored, trailing blanks included
    DWORD commandId;   // the host's command id; 0 means no command
};

// The rows in the order the page lists them; nothing writes them.
extern const CommandName CommandNameTable[];
// The number of rows of CommandNameTable (197).
extern const int CommandNameCount;

// True when some row holds the command id (0, "No Command Assigned ", too).
bool IsTableCommand(DWORD commandId);
