#pragma once
// Writes a text into a fixed-size record field the way the host reads it:
// zero-terminated, cut to fit, the rest of the field zeroed so that no stale
// bytes reach the host.

#include <cstddef>
#include <cstring>

namespace Steinberg {

template <std::size_t N>
void copyRecordText(char (&field)[N], const char* text) {
  static_assert(N > 0, "a text field holds at least its terminator");
  std::memset(field, 0, N);
  if (text != nullptr) {
    std::size_t length = std::strlen(text);
    std::memcpy(field, text, length < N ? length : N - 1);
  }
}

}  // namespace Steinberg
