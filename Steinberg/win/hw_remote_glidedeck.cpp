/*
 * Covers the device's creation, attachment and destruction, and the selecting of channels by
 * feeding the matching element to the host.
 */
#include "hw_remote_glidedeck.h"

#include <new>

#include "glidedeck_declaration.h"
#include "glidedeck_elements.h"

namespace Steinberg {

FUnknown* HWRemoteGlidedeck::create(void*) {
  HWRemoteGlidedeck* device = new (std::nothrow) HWRemoteGlidedeck;
  return device != nullptr ? static_cast<IHWRemote*>(device) : nullptr;
}

void PLUGIN_API HWRemoteGlidedeck::destroy() { delete this; }

bool PLUGIN_API HWRemoteGlidedeck::AttachHost(IHWRemoteHost* host) {
  HWRemoteBase::AttachHost(host);
  // The base must store the host first, since declareSurface works through forwarders that do
  // nothing without one.
  if (host != nullptr) {
    declareSurface(*this);
  }
  return true;
}

void HWRemoteGlidedeck::SelectTrack(int32 n) { select(n, false); }

void HWRemoteGlidedeck::SelectMaster(int32 n) { select(n, true); }

void HWRemoteGlidedeck::select(int32 n, bool master) {
  // Past the last channel there is no element, and the host is told nothing.
  const HWElementDesc* element = selectElement(n, master);
  if (element == nullptr) {
    return;
  }
  int32 index = FindElement(element->name);
  if (index >= 0) {
    pass(index, 1);
  }
}

void HWRemoteGlidedeck::pass(int32 element, int32 value) {
  // The qualified call bypasses this class's own OnElementInput, which itself calls pass and would
  // otherwise recurse.
  HWRemoteBase::OnElementInput(element, value, nullptr);
}

}  // namespace Steinberg
