#include "hw_remote_re224_detect.h"

#include <new>

#include "glidedeck_identifiers.h"

namespace Steinberg {

FUnknown* HWRemoteRE224Detect::create(void*) {
  HWRemoteRE224Detect* detector = new (std::nothrow) HWRemoteRE224Detect;
  return detector != nullptr ? static_cast<IDetector*>(detector) : nullptr;
}

HWRemoteRE224Detect::~HWRemoteRE224Detect() { releaseHostService(); }

tresult PLUGIN_API HWRemoteRE224Detect::queryInterface(const TUID interfaceId, void** obj) {
  if (obj == nullptr) {
    return kInvalidArgument;
  }
  if (FUnknown::iid.equals(interfaceId) || IPluginBase::iid.equals(interfaceId)) {
    addRef();
    *obj = static_cast<IPluginBase*>(this);
    return kResultOk;
  }
  if (IDetector::iid.equals(interfaceId)) {
    addRef();
    *obj = static_cast<IDetector*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API HWRemoteRE224Detect::addRef() { return static_cast<uint32>(++references_); }

uint32 PLUGIN_API HWRemoteRE224Detect::release() {
  int32 count = --references_;
  if (count == 0) {
    delete this;
    return 0;
  }
  return static_cast<uint32>(count);
}

tresult PLUGIN_API HWRemoteRE224Detect::initialize(FUnknown* context) {
  releaseHostService();
  if (context == nullptr) {
    return kResultFalse;
  }
  void* service = nullptr;
  if (context->queryInterface(IHWHostService::iid.toTUID(), &service) != kResultOk ||
      service == nullptr) {
    return kResultFalse;
  }
  hostService_ = static_cast<IHWHostService*>(service);
  return kResultOk;
}

tresult PLUGIN_API HWRemoteRE224Detect::terminate() {
  releaseHostService();
  return kResultOk;
}

tresult PLUGIN_API HWRemoteRE224Detect::Detect() {
  // Port detection is not built yet.
  return kNotImplemented;
}

tresult PLUGIN_API HWRemoteRE224Detect::GetInfo(HWDetectorInfo* info) {
  if (info == nullptr) {
    return kInvalidArgument;
  }
  info->category = kRemoteDevicesCategory;
  info->name = kGlidedeckDeviceName;
  info->detection = "Plug and Play";
  return kResultOk;
}

void HWRemoteRE224Detect::releaseHostService() {
  if (hostService_ != nullptr) {
    hostService_->release();
    hostService_ = nullptr;
  }
}

}  // namespace Steinberg
