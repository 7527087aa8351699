/*
 * Simulates the port list, ports, remote manager, instances and connections as slot handlers that
 * work on the public fields of the fake objects. A call enters through an object's table, is
 * recorded first, and then reads or changes those fields, so a test can prepare state beforehand
 * and check both log and state afterwards. The typed handlers take their results from the fields
 * and ignore an object's results map. Each kind of object has one table, built on first use and
 * shared by all objects of that kind.
 */
#include "fake_detection_host.h"

#include <algorithm>
#include <utility>

#include "identifiers.h"

namespace fake_steinberg {
namespace {

// The log name of an object the plug-in passed back to the host.
std::string objectName(const void* object) {
  // The pointer must be one that a fake gave out through asInterface: the cast back is unchecked,
  // and the name is read through it.
  return object != nullptr ? static_cast<const FakeObject*>(object)->name : std::string("<null>");
}

// --- port list ---

std::int32_t FAKE_API countPorts(FakeObject* self) {
  self->record(PortListSlot::kCountPorts, "CountPorts");
  return static_cast<std::int32_t>(static_cast<FakeMidiPortList*>(self)->ports.size());
}

void* FAKE_API getPort(FakeObject* self, std::int32_t index) {
  self->record(PortListSlot::kGetPort, "GetPort", {index});
  const auto& ports = static_cast<FakeMidiPortList*>(self)->ports;
  // With two ports, indexes 0 and 1 are in range; 2 and -1 give null, as does a null entry. A port
  // is returned without an added reference.
  if (index < 0 || static_cast<std::size_t>(index) >= ports.size() || ports[index] == nullptr) {
    return nullptr;
  }
  return ports[index]->asInterface();
}

const SlotTable& portListTable() {
  static const SlotTable table = [] {
    SlotTable t;
    t.set(PortListSlot::kCountPorts, &countPorts).set(PortListSlot::kGetPort, &getPort);
    return t;
  }();
  return table;
}

// --- ports ---

FakeMidiPort* portOf(FakeObject* self) { return static_cast<FakeMidiPort*>(self); }

bool FAKE_API isMidi(FakeObject* self, const char* kind) {
  self->record(PortSlot::kIsMidi, "IsMidi", {}, {textCopy(kind)});
  // A null kind becomes "<null>" and so compares unequal instead of being dereferenced.
  return portOf(self)->midi && textCopy(kind) == "midi";
}

bool FAKE_API isSystem(FakeObject* self, const char* kind) {
  self->record(PortSlot::kIsSystem, "IsSystem", {}, {textCopy(kind)});
  return portOf(self)->system && textCopy(kind) == "system";
}

bool FAKE_API isInput(FakeObject* self) {
  self->record(PortSlot::kIsInput, "IsInput");
  return portOf(self)->input;
}

const char* FAKE_API getName(FakeObject* self) {
  self->record(PortSlot::kGetName, "GetName");
  const auto& name = portOf(self)->portName;
  // The text belongs to the port and stays valid until portName changes or the port is destroyed.
  return name ? name->c_str() : nullptr;
}

const SlotTable& portTable() {
  static const SlotTable table = [] {
    SlotTable t;
    t.set(PortSlot::kIsMidi, &isMidi)
        .set(PortSlot::kIsSystem, &isSystem)
        .set(PortSlot::kIsInput, &isInput)
        .set(PortSlot::kGetName, &getName);
    return t;
  }();
  return table;
}

// --- port connection ---

HostWord FAKE_API connect(FakeObject* self, const void* port) {
  self->record(ConnectionSlot::kConnect, "Connect", {}, {objectName(port)});
  static_cast<FakePortConnection*>(self)->connected.insert(port);
  return 0;
}

bool FAKE_API isConnected(FakeObject* self, const void* port) {
  self->record(ConnectionSlot::kIsConnected, "IsConnected", {}, {objectName(port)});
  return static_cast<FakePortConnection*>(self)->connected.count(port) != 0;
}

const SlotTable& connectionTable() {
  static const SlotTable table = [] {
    SlotTable t;
    t.set(ConnectionSlot::kConnect, &connect).set(ConnectionSlot::kIsConnected, &isConnected);
    return t;
  }();
  return table;
}

// Instances need no typed slots: their connection is reached by a query, and calls on slots 3 and
// up are just logged.
const SlotTable& instanceTable() {
  static const SlotTable table;
  return table;
}

// --- manager ---

FakeRemoteManager* managerOf(FakeObject* self) { return static_cast<FakeRemoteManager*>(self); }

void* FAKE_API findInstance(FakeObject* self, const char* name, std::int32_t reserved) {
  self->record(ManagerSlot::kFindInstance, "FindInstance", {reserved}, {textCopy(name)});
  for (FakeDeviceInstance* instance : managerOf(self)->live) {
    // The first live match wins, so of two instances with the same name the one added earlier is
    // returned, without an added reference.
    if (instance->deviceName == textCopy(name)) {
      return instance->asInterface();
    }
  }
  return nullptr;
}

void* FAKE_API createInstance(FakeObject* self, const char* cid, std::int32_t index, bool enable) {
  self->record(ManagerSlot::kCreateInstance, "CreateInstance", {index, enable ? 1 : 0},
               {identifierText(cid)});
  FakeRemoteManager* manager = managerOf(self);
  // An instance of the Glidedeck's class bears the Glidedeck's name.
  std::string name =
      sameIdentifier(kGlidedeckRemoteCid, cid) ? "Tonevale Glidedeck" : "<other class>";
  // The index and enable arguments are only logged. The new instance is live at once, so
  // findInstance can return it from now on.
  FakeDeviceInstance& instance = manager->addInstance(name, manager->createdGiveConnection);
  manager->created.push_back(&instance);
  return instance.asInterface();
}

HostWord FAKE_API removeInstance(FakeObject* self, const void* instance) {
  self->record(ManagerSlot::kRemoveInstance, "RemoveInstance", {}, {objectName(instance)});
  auto& live = managerOf(self)->live;
  // Only the live list shrinks; an instance that isn't in it changes nothing. The object stays in
  // instances, so pointers held in created or by the plug-in remain valid.
  live.erase(std::remove(live.begin(), live.end(), instance), live.end());
  return 0;
}

const SlotTable& managerTable() {
  static const SlotTable table = [] {
    SlotTable t;
    t.set(ManagerSlot::kFindInstance, &findInstance)
        .set(ManagerSlot::kCreateInstance, &createInstance)
        .set(ManagerSlot::kRemoveInstance, &removeInstance);
    return t;
  }();
  return table;
}

}  // namespace

FakeMidiPort::FakeMidiPort(CallLog& log, const std::string& label,
                           std::optional<std::string> nameText, bool isInput)
    : FakeObject(portTable(), "port " + label, log),
      portName(std::move(nameText)),
      input(isInput) {}

FakeMidiPortList::FakeMidiPortList(CallLog& log) : FakeObject(portListTable(), "port list", log) {
  offer(kFUnknownIid, this);
  offer(kMidiPortListIid, this);
}

FakePortConnection::FakePortConnection(CallLog& log, const std::string& label)
    : FakeObject(connectionTable(), "connection " + label, log) {}

// The connection is a member with its own reference count: a query that yields it adds to that
// count, not to the instance's. Without the offer, the query gets kNoInterface.
FakeDeviceInstance::FakeDeviceInstance(CallLog& log, int number, std::string device,
                                       bool givesConnection)
    : FakeObject(instanceTable(), "instance " + std::to_string(number), log),
      deviceName(std::move(device)),
      connection(log, std::to_string(number)) {
  offer(kFUnknownIid, this);
  if (givesConnection) {
    offer(kPortConnectionIid, &connection);
  }
}

FakeRemoteManager::FakeRemoteManager(CallLog& log) : FakeObject(managerTable(), "manager", log) {
  offer(kFUnknownIid, this);
  offer(kRemoteManagerIid, this);
}

FakeDeviceInstance& FakeRemoteManager::addInstance(const std::string& device,
                                                   bool givesConnection) {
  // Numbers start at 1 and aren't reused, because removal keeps the object here: after 1 and 2 are
  // added and 1 is removed, the next is 3. Holding pointers keeps the objects' addresses fixed
  // when the vector grows.
  instances.push_back(std::make_unique<FakeDeviceInstance>(
      *callLog, static_cast<int>(instances.size()) + 1, device, givesConnection));
  live.push_back(instances.back().get());
  return *instances.back();
}

}  // namespace fake_steinberg
