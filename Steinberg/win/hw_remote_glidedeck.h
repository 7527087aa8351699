#pragma once
// HWRemoteGlidedeck: the Glidedeck surface as the host's remote device.

#include "hw_remote_base.h"

namespace Steinberg {

class HWRemoteGlidedeck final : public HWRemoteBase {
public:
  // Creation function of the factory: a new device with one reference, or
  // null when it cannot be allocated.
  static FUnknown* create(void* context);

  void PLUGIN_API destroy() override;

private:
  HWRemoteGlidedeck() = default;
  ~HWRemoteGlidedeck() = default;
};

}  // namespace Steinberg
