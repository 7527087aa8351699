#pragma once
// HWRemoteRE224Detect: the plug-and-play detector of the Glidedeck. One object
// with two interface parts: IPluginBase first, IDetector second. Each
// detection looks at the host's MIDI ports afresh: with both control ports
// present it makes sure a remote-device instance exists and both ports are
// connected to it; otherwise it has the host remove the instance.

#include "../hostapi/host_services.h"
#include "../hostapi/idetector.h"
#include "../pluginbase/ipluginbase.h"
#include "host_reference.h"

namespace Steinberg {

class HWRemoteRE224Detect final : public IPluginBase, public IDetector {
public:
  // Creation function of the factory: a new detector with one reference,
  // handed out as its IDetector part, or null when it cannot be allocated.
  static FUnknown* create(void* context);

  HWRemoteRE224Detect(const HWRemoteRE224Detect&) = delete;
  HWRemoteRE224Detect& operator=(const HWRemoteRE224Detect&) = delete;

  // FUnknown, shared by both parts.
  tresult PLUGIN_API queryInterface(const TUID interfaceId, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  uint32 PLUGIN_API release() override;

  // IPluginBase. initialize keeps the host service the context offers
  // (kResultOk) or reports kResultFalse; terminate lets it go.
  tresult PLUGIN_API initialize(FUnknown* context) override;
  tresult PLUGIN_API terminate() override;

  // IDetector. Detect answers kNotInitialized without the host service, the
  // port list or the remote-device manager, else kResultOk.
  tresult PLUGIN_API Detect() override;
  tresult PLUGIN_API GetInfo(HWDetectorInfo* info) override;

private:
  HWRemoteRE224Detect() = default;
  ~HWRemoteRE224Detect() = default;

  int32 references_ = 1;
  // Holds the reference its query added; given back by terminate, by the
  // next initialize or by destruction.
  HostReference<IHWHostService> hostService_;
};

}  // namespace Steinberg
