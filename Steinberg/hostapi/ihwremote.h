#pragma once
// IHWRemote: the remote-device interface the host calls on a device instance.
// Slots 0 to 4 are FUnknown and IPluginBase; this interface adds 5 to 17.
// Operations the host never explains are named by their slot; their arguments
// are declared as three pointer-sized words (see HostWord).

#include "../pluginbase/ipluginbase.h"
#include "hw_remote_types.h"

namespace Steinberg {

class IHWRemoteHost;

class IHWRemote : public IPluginBase {
public:
  // Slot 5. The host hands over the object the device talks to.
  virtual bool PLUGIN_API AttachHost(IHWRemoteHost* host) = 0;
  // Slots 6 to 9.
  virtual bool PLUGIN_API RemoteOperation6(HostWord a, HostWord b, HostWord c) = 0;
  virtual bool PLUGIN_API RemoteOperation7(HostWord a, HostWord b, HostWord c) = 0;
  virtual bool PLUGIN_API RemoteOperation8(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API RemoteOperation9(HostWord a, HostWord b, HostWord c) = 0;
  // Slot 10. A value arrived from the surface for element `index`.
  virtual void PLUGIN_API OnElementInput(int32 index, int32 value, HWInfoContext context) = 0;
  // Slot 11.
  virtual HostWord PLUGIN_API RemoteOperation11(HostWord a, HostWord b, HostWord c) = 0;
  // Slot 12. The host wants `value` sent to the element `element`; `a` is the
  // host's own word, handed back unchanged when the value is sent.
  virtual void PLUGIN_API OnElementOutput(const HWElementDesc* element, int32 a, int32 value) = 0;
  // Slots 13 to 16: notifications.
  virtual void PLUGIN_API Notification13(HostWord a, HostWord b, HostWord c) = 0;
  virtual void PLUGIN_API Notification14(HostWord a, HostWord b, HostWord c) = 0;
  virtual void PLUGIN_API Notification15(HostWord a, HostWord b, HostWord c) = 0;
  virtual void PLUGIN_API Notification16(HostWord a, HostWord b, HostWord c) = 0;
  // Slot 17. Called again and again while the host runs.
  virtual void PLUGIN_API OnIdle() = 0;

  static constexpr FUID iid{0x83850D7B, 0xC12011D8, 0xA143000A, 0x959B31C6};

protected:
  ~IHWRemote() = default;
};

}  // namespace Steinberg
