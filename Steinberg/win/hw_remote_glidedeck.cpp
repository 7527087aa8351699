#include "hw_remote_glidedeck.h"

#include <new>

namespace Steinberg {

FUnknown* HWRemoteGlidedeck::create(void*) {
  HWRemoteGlidedeck* device = new (std::nothrow) HWRemoteGlidedeck;
  return device != nullptr ? static_cast<IHWRemote*>(device) : nullptr;
}

void PLUGIN_API HWRemoteGlidedeck::destroy() { delete this; }

}  // namespace Steinberg
