#pragma once
// FUID: a 16-byte interface or class identifier built from four 32-bit words.
// The words are written the way a COM GUID is printed
// ({w1-w2hi-w2lo-w3hi-w3lo w4}); the bytes are laid out in COM GUID order, so
// the first word and both halves of the second are little-endian and the last
// eight bytes are in printed order. FUnknown's identifier therefore has the
// same bytes as Windows' IID_IUnknown.

#include <cstring>

#include "plugin_types.h"

namespace Steinberg {

class FUID {
public:
  constexpr FUID(uint32 w1, uint32 w2, uint32 w3, uint32 w4)
      : bytes_{byteOf(w1, 0),  byteOf(w1, 8),  byteOf(w1, 16), byteOf(w1, 24),
               byteOf(w2, 16), byteOf(w2, 24), byteOf(w2, 0),  byteOf(w2, 8),
               byteOf(w3, 24), byteOf(w3, 16), byteOf(w3, 8),  byteOf(w3, 0),
               byteOf(w4, 24), byteOf(w4, 16), byteOf(w4, 8),  byteOf(w4, 0)} {}

  // The identifier as the host passes it: a pointer to the 16 bytes.
  constexpr const char* toTUID() const { return bytes_; }

  // True when the 16 bytes at `tuid` equal this identifier. Null never matches.
  bool equals(const char* tuid) const {
    return tuid != nullptr && std::memcmp(bytes_, tuid, sizeof bytes_) == 0;
  }

  bool operator==(const FUID& other) const { return equals(other.bytes_); }
  bool operator!=(const FUID& other) const { return !equals(other.bytes_); }

private:
  static constexpr char byteOf(uint32 word, int shift) {
    return static_cast<char>(static_cast<uint8>(word >> shift));
  }

  TUID bytes_;
};

static_assert(sizeof(FUID) == 16, "an identifier is exactly its 16 bytes");

}  // namespace Steinberg
