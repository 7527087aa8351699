#pragma once
// The module that holds this code and its resources: the library in the
// product, the test program in tests. Property pages load their dialog
// templates and strings from it.
#include <windows.h>

HMODULE ResourceModule();
