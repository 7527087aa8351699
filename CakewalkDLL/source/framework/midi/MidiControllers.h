#pragma once
// Controller numbers of the parameter-number messages: the NRPN and RPN number
// controllers and the data entry that sets or steps the parameter's value.

#include <windows.h>

constexpr BYTE kNrpnNumberMsb = 99;
constexpr BYTE kNrpnNumberLsb = 98;
constexpr BYTE kRpnNumberMsb = 101;
constexpr BYTE kRpnNumberLsb = 100;
constexpr BYTE kDataEntryMsb = 6;
constexpr BYTE kDataEntryLsb = 38;
constexpr BYTE kDataIncrement = 96;
constexpr BYTE kDataDecrement = 97;
