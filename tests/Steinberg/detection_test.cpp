// The detector's detection through the built library: which ports make the
// surface, when a remote-device instance is created, connected or removed,
// what happens without the host's objects, and that every host reference it
// takes is given back.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fake_detection_host.h"
#include "fake_host_context.h"
#include "factory_fixture.h"

namespace {

using namespace fake_steinberg;
using Calls = std::vector<Call>;

constexpr const char* kPortName = "Tonevale Glidedeck Control Port";
constexpr const char* kDeviceName = "Tonevale Glidedeck";
// A new instance is asked for by this class text, whereas an existing one is looked up by
// kDeviceName.
constexpr const char* kRemoteClass = "{4D8CDC09-DA61-11D8-B5CA-000A959B31C6}";
constexpr bool kInput = true;
constexpr bool kOutput = false;

// A port of the host's list; a null entry where `label` is null.
struct PortSpec {
  // Identifies the port in the log and for port(), as in "port in"; the detector matches on
  // `name`, not on this.
  const char* label;
  std::optional<std::string> name;
  bool input;
  bool midi = true;
  bool system = true;
};

const PortSpec kNullPort{nullptr, std::nullopt, kInput};

// The default labels matter: addExisting() looks up exactly "in" and "out", so a list using other
// labels would put null into its connected set.
PortSpec inPort(const char* label = "in") { return {label, kPortName, kInput}; }
PortSpec outPort(const char* label = "out") { return {label, kPortName, kOutput}; }

enum class Existing {
  kNone,
  kUnconnected,
  kInputConnected,
  kBothConnected,
  kWithoutConnection,  // an instance that gives no port connection
};

// The host a detection runs against: its service offers the port list and the
// manager unless told not to.
struct DetectionHost {
  // `ports` owns the fakes and portList refers to them by raw pointer in the order of `specs`.
  // Null entries go into the list alone, so positions in the two can differ; look a port up with
  // port(), not by index.
  DetectionHost(const std::vector<PortSpec>& specs, bool offerList, bool offerManager) {
    for (const PortSpec& spec : specs) {
      if (spec.label == nullptr) {
        portList.ports.push_back(nullptr);
        continue;
      }
      // Held by unique_ptr so that the addresses given to portList stay valid while the vector
      // grows.
      ports.push_back(std::make_unique<FakeMidiPort>(log, spec.label, spec.name, spec.input));
      ports.back()->midi = spec.midi;
      ports.back()->system = spec.system;
      portList.ports.push_back(ports.back().get());
    }
    if (offerList) {
      service.offerService(kMidiPortListIid, &portList);
    }
    if (offerManager) {
      service.offerService(kRemoteManagerIid, &manager);
    }
  }

  // Searches by the name the fake carries in the log. A label that is not among the specs gives
  // null.
  FakeMidiPort* port(const std::string& label) {
    for (auto& p : ports) {
      if (p->name == "port " + label) {
        return p.get();
      }
    }
    return nullptr;
  }

  // Puts the ports straight into the connected set, without going through connect, so the
  // connection log holds just what the detector does. Call it before detect().
  void addExisting(Existing existing) {
    if (existing == Existing::kNone) {
      return;
    }
    FakeDeviceInstance& instance =
        manager.addInstance(kDeviceName, existing != Existing::kWithoutConnection);
    if (existing == Existing::kInputConnected || existing == Existing::kBothConnected) {
      instance.connection.connected.insert(port("in"));
    }
    if (existing == Existing::kBothConnected) {
      instance.connection.connected.insert(port("out"));
    }
  }

  // Every object the test made, with the count it must keep: the one the test
  // holds, and the service's second while a detector holds it.
  void expectReferencesBalanced(std::uint32_t serviceCount) const {
    // The expected count is 2 from a successful initialize() to terminate() and 1 outside that
    // span. The counts below must be 1 in both phases, so detect() has to give back its other
    // references before it returns.
    EXPECT_EQ(service.references, serviceCount) << "host service";
    EXPECT_EQ(context.references, 1u) << "context";
    EXPECT_EQ(portList.references, 1u) << "port list";
    EXPECT_EQ(manager.references, 1u) << "manager";
    for (const auto& p : ports) {
      EXPECT_EQ(p->references, 1u) << p->name;
    }
    for (const auto& instance : manager.instances) {
      EXPECT_EQ(instance->references, 1u) << instance->name;
      EXPECT_EQ(instance->connection.references, 1u) << instance->connection.name;
    }
  }

  // Comes first because the fakes below are constructed with it and members are constructed in
  // declaration order; `service` must likewise precede `context`.
  CallLog log;
  FakeHostService service{log};
  FakeHostContext context{log, &service};
  FakeMidiPortList portList{log};
  FakeRemoteManager manager{log};
  std::vector<std::unique_ptr<FakeMidiPort>> ports;
};

// Every row of the scenario table expects this first, even with ports absent: whether to create or
// remove depends on whether an instance is there.
Call find() { return Call{"manager", ManagerSlot::kFindInstance, "", {0}, {kDeviceName}}; }
Call create() { return Call{"manager", ManagerSlot::kCreateInstance, "", {-1, 1}, {kRemoteClass}}; }
Call remove(const char* instance) {
  return Call{"manager", ManagerSlot::kRemoveInstance, "", {}, {instance}};
}
Call isConnected(const char* port) {
  return Call{"connection 1", ConnectionSlot::kIsConnected, "", {}, {std::string("port ") + port}};
}
Call connect(const char* port) {
  return Call{"connection 1", ConnectionSlot::kConnect, "", {}, {std::string("port ") + port}};
}

// A detector created through the factory; its IDetector part and its
// IPluginBase part.
class SteinbergDetection : public steinberg_test::FactoryFixture {
protected:
  void SetUp() override {
    FactoryFixture::SetUp();
    createDetector();
  }

  // Goes through the IPluginBase part, while detect() goes through the IDetector part. Both belong
  // to one object, so the host service obtained here is the one detect() works with.
  std::int32_t initialize(DetectionHost& host) {
    return pluginBase.call<std::int32_t>(PluginBaseSlot::kInitialize, host.context.asInterface());
  }
  std::int32_t detect() { return detector.call<std::int32_t>(DetectorSlot::kDetect); }
  void terminate() { pluginBase.call<std::int32_t>(PluginBaseSlot::kTerminate); }
};

// The two call lists are compared separately, so a row fixes the order within each but not between
// manager and connection calls.
struct Scenario {
  const char* label;
  std::vector<PortSpec> ports;
  Existing existing;
  Calls manager;      // the manager's operations
  Calls connection;   // the operations on the port connection of instance 1
  int liveInstances;  // instances the host has afterwards
};

// One detector works through the whole table with a fresh host per row, so a row also shows that
// nothing carries over from the one before. With both ports found, an instance is created if
// missing, and each port is connected, input first whatever the list order, unless isConnected
// says it already is. Otherwise an existing instance is removed without touching its connection.
TEST_F(SteinbergDetection, ConnectsTheSurfaceWhenBothPortsArePresentAndRemovesItOtherwise) {
  // Names must match in full: kPortName has 31 characters, so its first 30 lose the final "t", and
  // adding " 2" makes 33; neither matches. Among several matches the last in the list wins, so
  // with "in", "out", "in 2" the calls go to "in 2" and "in" is left alone.
  const Scenario scenarios[] = {
      {"both ports, no instance",
       {inPort(), outPort()},
       Existing::kNone,
       {find(), create()},
       {isConnected("in"), connect("in"), isConnected("out"), connect("out")},
       1},
      {"both ports, the output listed first",
       {outPort(), inPort()},
       Existing::kNone,
       {find(), create()},
       {isConnected("in"), connect("in"), isConnected("out"), connect("out")},
       1},
      {"both ports, an unconnected instance",
       {inPort(), outPort()},
       Existing::kUnconnected,
       {find()},
       {isConnected("in"), connect("in"), isConnected("out"), connect("out")},
       1},
      {"both ports, the input connected already",
       {inPort(), outPort()},
       Existing::kInputConnected,
       {find()},
       {isConnected("in"), isConnected("out"), connect("out")},
       1},
      {"both ports, both connected already",
       {inPort(), outPort()},
       Existing::kBothConnected,
       {find()},
       {isConnected("in"), isConnected("out")},
       1},
      {"both ports, an instance without a port connection",
       {inPort(), outPort()},
       Existing::kWithoutConnection,
       {find()},
       {},
       1},
      {"a later match replaces an earlier one",
       {inPort(), outPort(), inPort("in 2")},
       Existing::kNone,
       {find(), create()},
       {isConnected("in 2"), connect("in 2"), isConnected("out"), connect("out")},
       1},
      {"null and nameless ports are passed over",
       {kNullPort, {"nameless", std::nullopt, kInput}, inPort(), outPort()},
       Existing::kNone,
       {find(), create()},
       {isConnected("in"), connect("in"), isConnected("out"), connect("out")},
       1},
      {"only the input port: the instance is removed",
       {inPort()},
       Existing::kBothConnected,
       {find(), remove("instance 1")},
       {},
       0},
      {"only the output port, no instance: nothing happens",
       {outPort()},
       Existing::kNone,
       {find()},
       {},
       0},
      {"no ports at all", {}, Existing::kUnconnected, {find(), remove("instance 1")}, {}, 0},
      {"names with a suffix do not match",
       {{"in", std::string(kPortName) + " 2", kInput},
        {"out", std::string(kPortName) + " 2", kOutput}},
       Existing::kUnconnected,
       {find(), remove("instance 1")},
       {},
       0},
      {"a name cut short does not match",
       {{"in", std::string(kPortName, 30), kInput}, outPort()},
       Existing::kNone,
       {find()},
       {},
       0},
      {"a port that is not MIDI is ignored",
       {{"in", kPortName, kInput, false, true}, outPort()},
       Existing::kUnconnected,
       {find(), remove("instance 1")},
       {},
       0},
      {"a port that is not a system port is ignored",
       {inPort(), {"out", kPortName, kOutput, true, false}},
       Existing::kUnconnected,
       {find(), remove("instance 1")},
       {},
       0},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.label);
    DetectionHost host(s.ports, true, true);
    host.addExisting(s.existing);
    ASSERT_EQ(initialize(host), kResultOk);
    EXPECT_EQ(detect(), kResultOk);
    EXPECT_EQ(host.log.operationsOn("manager"), s.manager);
    EXPECT_EQ(host.log.operationsOn("connection 1"), s.connection);
    EXPECT_EQ(host.manager.live.size(), static_cast<std::size_t>(s.liveInstances));
    // The detector keeps the service between detections, hence 2 here. terminate() must run before
    // `host` goes out of scope at the end of the pass, or the detector would be left holding a
    // destroyed service.
    host.expectReferencesBalanced(2);
    terminate();
    host.expectReferencesBalanced(1);
  }
}

// The service exists, so initialisation succeeds and the refusal comes from detect() itself. An
// unconnected instance stands ready in each case: a missing port list must not be taken for
// unplugged ports, which would remove it.
TEST_F(SteinbergDetection, WithoutThePortListOrTheManagerNothingHappens) {
  struct Case {
    const char* label;
    bool offerList;
    bool offerManager;
  };
  const Case cases[] = {
      {"no port list", false, true},
      {"no manager", true, false},
      {"neither", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DetectionHost host({inPort(), outPort()}, c.offerList, c.offerManager);
    host.addExisting(Existing::kUnconnected);
    ASSERT_EQ(initialize(host), kResultOk);
    EXPECT_EQ(detect(), kNotInitialized);
    EXPECT_EQ(host.log.operationsOn("manager"), Calls{});
    // Holds in the "no manager" case too, so the list is not read unless both objects were
    // obtained.
    EXPECT_EQ(host.log.operationsOn("port list"), Calls{});
    EXPECT_EQ(host.log.operationsOn("connection 1"), Calls{});
    host.expectReferencesBalanced(2);
    terminate();
    host.expectReferencesBalanced(1);
  }
}

TEST_F(SteinbergDetection, WithoutAHostServiceDetectionIsRefused) {
  // Never initialised.
  EXPECT_EQ(detect(), kNotInitialized);

  // Initialised with a context that offers no host service.
  DetectionHost host({inPort(), outPort()}, true, true);
  // Leads to no service, although `host` has a complete one; the empty logs below show that the
  // detector did not reach it.
  FakeHostContext bare(host.log, nullptr);
  ASSERT_EQ(pluginBase.call<std::int32_t>(PluginBaseSlot::kInitialize, bare.asInterface()),
            kResultFalse);
  EXPECT_EQ(detect(), kNotInitialized);
  EXPECT_EQ(host.log.operationsOn("host service"), Calls{});
  EXPECT_EQ(host.log.operationsOn("manager"), Calls{});
  host.expectReferencesBalanced(1);
  EXPECT_EQ(bare.references, 1u);
}

// One initialisation covers three detections, so the port list must be read anew on each detect()
// rather than remembered. Live instances go from one to none and back to one, while `created`
// grows from 1 to 2.
TEST_F(SteinbergDetection, UnpluggingRemovesTheInstanceAndPluggingInCreatesAndConnectsANewOne) {
  DetectionHost host({inPort(), outPort()}, true, true);
  ASSERT_EQ(initialize(host), kResultOk);

  EXPECT_EQ(detect(), kResultOk);
  ASSERT_EQ(host.manager.created.size(), 1u);
  FakeDeviceInstance* first = host.manager.created[0];
  EXPECT_EQ(first->connection.connected.size(), 2u);

  // Unplugged: the host's list no longer has the ports.
  host.portList.ports.clear();
  // Only the list was emptied. `ports` still owns the fakes, so port("in") and port("out") find
  // the same objects when they are plugged in again.
  EXPECT_EQ(detect(), kResultOk);
  EXPECT_TRUE(host.manager.live.empty());

  // Plugged in again: a new instance, connected afresh.
  host.portList.ports = {host.port("in"), host.port("out")};
  EXPECT_EQ(detect(), kResultOk);
  ASSERT_EQ(host.manager.created.size(), 2u);
  FakeDeviceInstance* second = host.manager.created[1];
  EXPECT_NE(second, first);
  EXPECT_EQ(second->connection.connected,
            (std::set<const void*>{host.port("in"), host.port("out")}));
  EXPECT_EQ(host.manager.live, std::vector<FakeDeviceInstance*>{second});

  host.expectReferencesBalanced(2);
  terminate();
  host.expectReferencesBalanced(1);
}

// Differs from the table's row on an instance without a port connection in that detection creates
// the instance here. The missing connection is not an error: detect() still answers kResultOk and
// the instance is not removed.
TEST_F(SteinbergDetection, AnInstanceCreatedWithoutAPortConnectionIsLeftUnconnected) {
  DetectionHost host({inPort(), outPort()}, true, true);
  host.manager.createdGiveConnection = false;
  ASSERT_EQ(initialize(host), kResultOk);
  EXPECT_EQ(detect(), kResultOk);
  EXPECT_EQ(host.log.operationsOn("manager"), (Calls{find(), create()}));
  ASSERT_EQ(host.manager.created.size(), 1u);
  EXPECT_TRUE(host.manager.created[0]->connection.connected.empty());
  host.expectReferencesBalanced(2);
  terminate();
}

}  // namespace
