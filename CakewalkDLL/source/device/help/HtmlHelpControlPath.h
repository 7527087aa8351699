#pragma once
// Where the HTML Help control is registered: the default value of its class's
// InprocServer32 key under HKEY_CLASSES_ROOT.
#include <windows.h>

// Reads the registered path into buffer, always terminated: at most size - 1
// bytes of the value are read, whether or not the registry stored the value
// with its terminating zero. FALSE (and an empty buffer) when the key or the
// value is missing, empty or longer than that.
bool ReadHtmlHelpControlPath(char* buffer, DWORD size);
