#pragma once
// The host objects a detector reaches through the host service: the MIDI port
// list and its ports, the remote-device manager, the device instances it
// finds or creates, and each instance's port connection. Slot numbers are the
// host's. Every object counts references and starts with the test's one: a
// detector must leave each count where it found it (ports and instances are
// never released by it; the list, the manager and a connection are handed out
// with a reference it gives back).

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fake_object.h"

namespace fake_steinberg {

namespace PortListSlot {
constexpr int kCountPorts = 3;
constexpr int kGetPort = 4;
}  // namespace PortListSlot

namespace PortSlot {
constexpr int kIsMidi = 4;    // (text): true for "midi" when the port is a MIDI port
constexpr int kIsSystem = 5;  // (text): true for "system" when the port is a system port
constexpr int kIsInput = 6;
constexpr int kGetName = 7;
}  // namespace PortSlot

namespace ManagerSlot {
constexpr int kFindInstance = 6;    // (device name, 0)
constexpr int kCreateInstance = 7;  // (class identifier, index, enable)
constexpr int kRemoveInstance = 9;  // (instance)
}  // namespace ManagerSlot

namespace ConnectionSlot {
constexpr int kConnect = 3;      // (port)
constexpr int kIsConnected = 4;  // (port)
}  // namespace ConnectionSlot

// Logged as "port <label>".
struct FakeMidiPort : FakeObject {
  FakeMidiPort(CallLog& log, const std::string& label, std::optional<std::string> nameText,
               bool isInput);
  std::optional<std::string> portName;  // none: the port answers a null name
  bool input;
  bool midi = true;
  bool system = true;
};

// Logged as "port list". Null entries stand for ports the host answers null.
struct FakeMidiPortList : FakeObject {
  explicit FakeMidiPortList(CallLog& log);
  std::vector<FakeMidiPort*> ports;
};

// Logged as "connection <n>"; the ports connected to its instance.
struct FakePortConnection : FakeObject {
  FakePortConnection(CallLog& log, const std::string& label);
  std::set<const void*> connected;
};

// Logged as "instance <n>". Answers the port-connection query unless made without one.
struct FakeDeviceInstance : FakeObject {
  FakeDeviceInstance(CallLog& log, int number, std::string device, bool givesConnection);
  std::string deviceName;
  FakePortConnection connection;
};

// Logged as "manager".
struct FakeRemoteManager : FakeObject {
  explicit FakeRemoteManager(CallLog& log);

  // A new live instance: one the host has already, or one slot 7 creates.
  FakeDeviceInstance& addInstance(const std::string& name, bool givesConnection = true);
  // Instances that were created through slot 7, in order.
  std::vector<FakeDeviceInstance*> created;
  // Instances the host has now: added or created, and not removed.
  std::vector<FakeDeviceInstance*> live;
  // Every instance ever made; kept so that pointers stay valid to the end.
  std::vector<std::unique_ptr<FakeDeviceInstance>> instances;
  // Whether the instances slot 7 creates answer the port-connection query.
  bool createdGiveConnection = true;
};

}  // namespace fake_steinberg
