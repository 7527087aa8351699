#pragma once
// A plug-in object as the host holds it: a pointer whose operations are called
// by slot number. The slot numbers below are the host's view of the plug-in's
// interfaces.

#include <windows.h>

#include <cstdint>

#include "raw_slots.h"
#include "result_codes.h"

namespace fake_steinberg {

namespace UnknownSlot {
constexpr int kQueryInterface = 0;
constexpr int kAddRef = 1;
constexpr int kRelease = 2;
}  // namespace UnknownSlot

namespace PluginBaseSlot {
constexpr int kInitialize = 3;
constexpr int kTerminate = 4;
}  // namespace PluginBaseSlot

namespace FactorySlot {
constexpr int kGetFactoryInfo = 3;
constexpr int kCountClasses = 4;
constexpr int kGetClassInfo = 5;
constexpr int kCreateInstance = 6;
constexpr int kGetClassInfo2 = 7;
}  // namespace FactorySlot

namespace RemoteSlot {
constexpr int kAttachHost = 5;
constexpr int kOperation6 = 6;
constexpr int kOperation7 = 7;
constexpr int kOperation8 = 8;
constexpr int kOperation9 = 9;
constexpr int kOnElementInput = 10;
constexpr int kOperation11 = 11;
constexpr int kOnElementOutput = 12;
constexpr int kFirstNotification = 13;
constexpr int kLastNotification = 16;
constexpr int kOnIdle = 17;
constexpr int kDestroy = 18;
constexpr int kFirstForwarder = 19;
constexpr int kLastForwarder = 45;
constexpr int kSlotCount = 46;
}  // namespace RemoteSlot

namespace DetectorSlot {
constexpr int kDetect = 3;
constexpr int kGetInfo = 4;
}  // namespace DetectorSlot

class PluginObject {
public:
  explicit PluginObject(void* object = nullptr) : object_(object) {}

  void* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  template <class Result, class... Args>
  Result call(int slot, Args... args) const {
    return callSlot<Result>(object_, slot, args...);
  }

  std::int32_t queryInterface(const GUID& iid, void** out) const {
    return call<std::int32_t>(UnknownSlot::kQueryInterface, reinterpret_cast<const char*>(&iid),
                              out);
  }
  std::uint32_t addRef() const { return call<std::uint32_t>(UnknownSlot::kAddRef); }
  std::uint32_t release() const { return call<std::uint32_t>(UnknownSlot::kRelease); }

  // The current count, read by adding a reference and releasing it again.
  std::uint32_t references() const {
    addRef();
    return release();
  }

private:
  void* object_;
};

}  // namespace fake_steinberg
