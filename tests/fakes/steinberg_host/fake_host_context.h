#pragma once
// The context the host hands to a plug-in object's initialize, and the host
// service it answers for. The service hands out the host objects registered
// with offerService (the MIDI port list, the remote-device manager, ...).

#include "fake_object.h"

namespace fake_steinberg {

namespace ServiceSlot {
constexpr int kGetHostInterface = 3;
}  // namespace ServiceSlot

struct FakeHostService : FakeObject {
  explicit FakeHostService(CallLog& log);
  // Objects handed out by GetHostInterface, with a reference the caller releases.
  std::vector<std::pair<GUID, FakeObject*>> services;
  void offerService(const GUID& iid, FakeObject* object) { services.emplace_back(iid, object); }
};

struct FakeHostContext : FakeObject {
  // A context that answers the host-service identifier with `service`, or
  // answers nothing when `service` is null.
  FakeHostContext(CallLog& log, FakeHostService* service);
};

}  // namespace fake_steinberg
