#pragma once
// The COM-style result codes both sides use.

#include <cstdint>

namespace fake_steinberg {

constexpr std::int32_t kResultOk = 0;
constexpr std::int32_t kResultFalse = 1;
constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002u);
constexpr std::int32_t kInvalidArgument = static_cast<std::int32_t>(0x80070057u);
constexpr std::int32_t kNotInitialized = static_cast<std::int32_t>(0x8000FFFFu);

}  // namespace fake_steinberg
