#pragma once
// HostReference: holds the one reference the plug-in took on a host object
// and gives it back when it goes, on every way out of the code that asked.

#include "../pluginbase/funknown.h"

namespace Steinberg {

template <class Interface>
class HostReference {
public:
  HostReference() = default;
  // Takes over a reference the caller already holds; null holds nothing.
  explicit HostReference(Interface* object) : object_(object) {}
  ~HostReference() { reset(); }
  HostReference(const HostReference&) = delete;
  HostReference& operator=(const HostReference&) = delete;
  HostReference(HostReference&& other) noexcept : object_(other.object_) {
    other.object_ = nullptr;
  }
  HostReference& operator=(HostReference&& other) noexcept {
    if (this != &other) {
      reset(other.object_);
      other.object_ = nullptr;
    }
    return *this;
  }

  Interface* get() const { return object_; }
  Interface* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // Gives the held reference back and takes over `object`'s.
  void reset(Interface* object = nullptr) {
    if (object_ != nullptr) {
      object_->release();
    }
    object_ = object;
  }

private:
  Interface* object_ = nullptr;
};

// The reference a host call handed out through its out pointer; empty when
// the call failed.
template <class Interface>
HostReference<Interface> handedOut(tresult result, void* object) {
  return HostReference<Interface>(result == kResultOk ? static_cast<Interface*>(object) : nullptr);
}

// Asks `source` for Interface through its query; empty when it is not offered.
template <class Interface>
HostReference<Interface> queryHostInterface(FUnknown* source) {
  if (source == nullptr) {
    return HostReference<Interface>();
  }
  void* object = nullptr;
  tresult result = source->queryInterface(Interface::iid.toTUID(), &object);
  return handedOut<Interface>(result, object);
}

}  // namespace Steinberg
