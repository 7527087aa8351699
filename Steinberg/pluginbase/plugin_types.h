#pragma once
// Basic types of the Steinberg host's plug-in base: result codes, the calling
// convention and the 16-byte identifier type. The host calls our objects by
// position in their virtual tables, so every interface method uses PLUGIN_API.

#include <cstdint>

namespace Steinberg {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;

// COM-style result, signed 32-bit.
using tresult = int32;

constexpr tresult kResultOk = 0;
constexpr tresult kResultFalse = 1;
constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);

// Sixteen identifier bytes in COM GUID order. Identifiers travel as a pointer
// to their first byte, so a parameter declared `const TUID` is a `const char*`.
using TUID = char[16];

// Eight-bit, zero-terminated text of a fixed-size record field.
using char8 = char;

}  // namespace Steinberg

// The COM calling convention: __stdcall on 32-bit Windows; x86_64 has only one.
#define PLUGIN_API __stdcall
