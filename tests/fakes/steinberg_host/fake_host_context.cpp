/*
 * Builds the two-step route by which a plug-in reaches host objects: a query on the context yields
 * the service, and the service's GetHostInterface yields whatever was registered with it.
 */
#include "fake_host_context.h"

#include "identifiers.h"

namespace fake_steinberg {
namespace {

std::int32_t FAKE_API getHostInterface(FakeObject* self, const char* iid, void** obj) {
  self->record(ServiceSlot::kGetHostInterface, "GetHostInterface", {}, {identifierText(iid)});
  // Searches services, not the interfaces list that queryInterface uses, so an object registered
  // with offerService can't be had by querying the service itself.
  return handOut(static_cast<FakeHostService*>(self)->services, iid, obj);
}

const SlotTable& serviceTable() {
  static const SlotTable table = [] {
    SlotTable t;
    t.set(ServiceSlot::kGetHostInterface, &getHostInterface);
    return t;
  }();
  return table;
}

const SlotTable& contextTable() {
  static const SlotTable table;
  return table;
}

}  // namespace

FakeHostService::FakeHostService(CallLog& log) : FakeObject(serviceTable(), "host service", log) {
  offer(kFUnknownIid, this);
  offer(kHostServiceIid, this);
}

FakeHostContext::FakeHostContext(CallLog& log, FakeHostService* service)
    : FakeObject(contextTable(), "context", log) {
  offer(kFUnknownIid, this);
  if (service != nullptr) {
    offer(kHostServiceIid, service);
  }
}

}  // namespace fake_steinberg
