#pragma once
// HWRemoteGlidedeck: the Glidedeck surface as the host's remote device. Its
// attach declares the surface; its input handler adds what the host's
// bindings cannot express (latching Shift and Bank, Stop + Rewind, channel
// stepping, master mode, the Off toggle, LED echoes, encoder conversion); its
// output handler scales the motor fader and follows the host's channel
// selection; its idle call repeats the surface's mode message. All of its
// state belongs to the process (GlidedeckState). Until a host is attached
// the handlers do nothing.

#include "hw_remote_base.h"

namespace Steinberg {

class HWRemoteGlidedeck final : public HWRemoteBase {
public:
  // Creation function of the factory: a new device with one reference, or
  // null when it cannot be allocated.
  static FUnknown* create(void* context);

  // Remembers the host, then declares the surface to it.
  bool PLUGIN_API AttachHost(IHWRemoteHost* host) override;
  void PLUGIN_API OnElementInput(int32 index, int32 value, HWInfoContext context) override;
  void PLUGIN_API OnElementOutput(const HWElementDesc* element, int32 a, int32 value) override;
  void PLUGIN_API OnIdle() override;

  void PLUGIN_API destroy() override;

  // Feed the element "Select n" or "MasterSel n" as if the surface had pressed
  // it; the host then selects channel n. Nothing for an n that has no element.
  void SelectTrack(int32 n);
  void SelectMaster(int32 n);

private:
  HWRemoteGlidedeck() = default;
  ~HWRemoteGlidedeck() = default;

  // Hands a value to the host's bindings of the element.
  void pass(int32 element, int32 value);
  void setLed(int32 led, int32 value);
  void select(int32 n, bool master);
  void step(bool right);
  void toggleMasterMode();
  // The encoder's value as the host takes it.
  int32 encoderValue(int32 value, HWInfoContext context);
  // The host switched a "Select" or "MasterSel" element on.
  void followSelection(const char* name, bool master);
};

}  // namespace Steinberg
