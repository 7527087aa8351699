#pragma once
// IDetector: the plug-and-play detection interface the host calls on a
// detector. Slots 0 to 2 are FUnknown's.

#include "../pluginbase/funknown.h"

namespace Steinberg {

// Filled by GetInfo: three texts owned by the detector, valid for the life of
// the library.
struct HWDetectorInfo {
  const char* category;   // "Remote Devices"
  const char* name;       // the device's name
  const char* detection;  // "Plug and Play"
};

static_assert(sizeof(HWDetectorInfo) == 3 * sizeof(void*),
              "detector information record read by the host");

class IDetector : public FUnknown {
public:
  // Slot 3. Looks for the device's ports; kResultOk or kNotInitialized.
  virtual tresult PLUGIN_API Detect() = 0;
  // Slot 4.
  virtual tresult PLUGIN_API GetInfo(HWDetectorInfo* info) = 0;

  static constexpr FUID iid{0xCD115F16, 0xAD8243A5, 0xA355A7CB, 0xAFBD5D0C};

protected:
  ~IDetector() = default;
};

}  // namespace Steinberg
