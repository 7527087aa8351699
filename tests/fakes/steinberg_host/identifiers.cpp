/*
 * Copies, compares and prints 16-byte identifiers through memcpy and memcmp, so the source needs
 * no GUID alignment.
 */
#include "identifiers.h"

#include <cstdio>
#include <cstring>

namespace fake_steinberg {

IdentifierBytes bytesOf(const GUID& guid) { return bytesAt(&guid); }

IdentifierBytes bytesAt(const void* sixteenBytes) {
  IdentifierBytes bytes{};
  std::memcpy(bytes.data(), sixteenBytes, bytes.size());
  return bytes;
}

bool sameIdentifier(const GUID& guid, const void* sixteenBytes) {
  return sixteenBytes != nullptr && std::memcmp(&guid, sixteenBytes, sizeof guid) == 0;
}

std::string identifierText(const void* sixteenBytes) {
  if (sixteenBytes == nullptr) {
    return "<null>";
  }
  // The leading fields are integers, so on little-endian Windows the bytes 78 56 34 12 print as
  // 12345678, while Data4 prints in memory order.
  GUID g;
  std::memcpy(&g, sixteenBytes, sizeof g);
  char text[40];
  std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

}  // namespace fake_steinberg
