#pragma once
// FUnknown: the root of every interface the Steinberg host and this plug-in
// exchange. Slots 0 to 2: queryInterface, addRef, release.
//
// No interface declares a virtual destructor: with this compiler one takes two
// slots and would shift every later operation away from the position the host
// calls. Destructors are protected and non-virtual; objects free themselves
// from release.

#include "fuid.h"
#include "plugin_types.h"

namespace Steinberg {

class FUnknown {
public:
  // Slot 0. On success adds a reference and stores the interface in *obj;
  // otherwise stores null and returns kNoInterface.
  virtual tresult PLUGIN_API queryInterface(const TUID interfaceId, void** obj) = 0;
  // Slot 1. Returns the new count.
  virtual uint32 PLUGIN_API addRef() = 0;
  // Slot 2. Returns the new count; the object is gone once it reaches 0.
  virtual uint32 PLUGIN_API release() = 0;

  static constexpr FUID iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};

protected:
  ~FUnknown() = default;
};

}  // namespace Steinberg
