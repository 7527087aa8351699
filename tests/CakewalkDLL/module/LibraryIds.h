#pragma once
// The identifiers the library is known by, written out here so that a test
// fails if the code, the registration scripts or the type library drift
// from them: hosts store these values.
#include <windows.h>

namespace module_test {

// Ours, fixed for good.
inline constexpr GUID kClsidControlSurface = {
    0x6BFB97D9, 0xF82B, 0x45F0, {0x95, 0xDF, 0x8E, 0x85, 0x3A, 0xE1, 0xB9, 0x0C}};
inline constexpr GUID kClsidPropPage = {0xBD30C62F, 0xF0BA, 0x4805, {0xBF, 0x4E, 0xA5, 0xFB, 0xA5, 0xAF, 0x45, 0x4D}};
inline constexpr GUID kLibid = {0x56330EF1, 0xEF96, 0x44BB, {0xBF, 0xF4, 0xDA, 0x95, 0x1D, 0x29, 0x7B, 0x0D}};
inline const wchar_t kClsidControlSurfaceText[] = L"{6BFB97D9-F82B-45F0-95DF-8E853AE1B90C}";
inline const wchar_t kClsidPropPageText[] = L"{BD30C62F-F0BA-4805-BF4E-A5FBA5AF454D}";
inline const wchar_t kLibidText[] = L"{56330EF1-EF96-44BB-BFF4-DA951D297B0D}";

// The host's.
inline constexpr GUID kIidControlSurface = {
    0x933A0E58, 0xA8FC, 0x491E, {0x9F, 0x4A, 0xDC, 0x85, 0xB7, 0xCC, 0x1B, 0xE5}};
inline constexpr GUID kIidCSProperties = {0xF370F4A5, 0xE07B, 0x4E3E, {0xB2, 0x3A, 0x5C, 0x8F, 0x55, 0x07, 0xA8, 0x5E}};
inline constexpr GUID kIidSurfaceParamMapping = {
    0xD247257B, 0xD801, 0x40D2, {0xBA, 0x6C, 0xD2, 0xA8, 0x26, 0xBE, 0x72, 0x21}};

}  // namespace module_test
