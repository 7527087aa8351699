// GetPluginFactory: the library's only export. It hands the host the process's
// plug-in factory, creating it with its two classes on first use.

#include <cstring>
#include <new>

#include "../pluginbase/plugin_factory.h"
#include "../pluginbase/record_text.h"
#include "glidedeck_identifiers.h"
#include "hw_remote_glidedeck.h"
#include "hw_remote_re224_detect.h"

using namespace Steinberg;

namespace {

// The live factory, if any; the factory clears it when its last reference goes.
CPluginFactory* gPluginFactory = nullptr;

PFactoryInfo glidedeckFactoryInfo() {
  PFactoryInfo info{};
  copyRecordText(info.vendor, "Tonevale");
  copyRecordText(info.url, "https://www.tonevale.com");
  copyRecordText(info.email, "mailto:support@tonevale.com");
  info.flags = 0;
  return info;
}

PClassInfo classInfo(const FUID& cid, int32 cardinality, const char* category, const char* name) {
  PClassInfo info{};
  std::memcpy(info.cid, cid.toTUID(), sizeof info.cid);
  info.cardinality = cardinality;
  copyRecordText(info.category, category);
  copyRecordText(info.name, name);
  return info;
}

}  // namespace

extern "C" IPluginFactory* PLUGIN_API GetPluginFactory() {
  if (gPluginFactory != nullptr) {
    gPluginFactory->addRef();
    return gPluginFactory;
  }
  CPluginFactory* factory =
      new (std::nothrow) CPluginFactory(glidedeckFactoryInfo(), &gPluginFactory);
  if (factory == nullptr) {
    return nullptr;
  }
  gPluginFactory = factory;
  bool registered =
      factory->registerClass(classInfo(kHWRemoteGlidedeckCid, PClassInfo::kManyInstances,
                                       kRemoteDevicesCategory, kGlidedeckDeviceName),
                             &HWRemoteGlidedeck::create, nullptr) &&
      factory->registerClass(
          classInfo(kHWRemoteRE224DetectCid, 1, kDeviceDetectionCategory, kGlidedeckDeviceName),
          &HWRemoteRE224Detect::create, nullptr);
  if (!registered) {
    // A factory without its classes is of no use to the host.
    factory->release();
    return nullptr;
  }
  return factory;
}
