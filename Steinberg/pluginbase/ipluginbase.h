#pragma once
// IPluginBase: the life-cycle pair every plug-in object offers the host.
// Slots 3 and 4 after FUnknown's three.

#include "funknown.h"

namespace Steinberg {

class IPluginBase : public FUnknown {
public:
  // Slot 3. `context` is the host's object; the plug-in may query it.
  virtual tresult PLUGIN_API initialize(FUnknown* context) = 0;
  // Slot 4.
  virtual tresult PLUGIN_API terminate() = 0;

  static constexpr FUID iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};

protected:
  ~IPluginBase() = default;
};

}  // namespace Steinberg
