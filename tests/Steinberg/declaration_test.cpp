// What the remote device declares when the host attaches it: properties, user
// functions, every element in order, the "Mixer" page with its layers and
// bindings, the three banks, and the closing 90 00 64, through the built
// library and the fake host.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_remote_host.h"
#include "host_calls.h"
#include "factory_fixture.h"
#include "records.h"

namespace {

using namespace fake_steinberg;
using steinberg_test::Calls;

// The calls of a log, reference counting and queries left out.
Calls operationsIn(const CallLog& log) {
  Calls result;
  for (const Call& call : log.calls()) {
    // The slots up to Release are the three of IUnknown, which come first in every COM interface.
    // How often they are called is not part of the declaration, so only higher slots are kept.
    if (call.slot > UnknownSlot::kRelease) {
      result.push_back(call);
    }
  }
  return result;
}

// The calls with each target handle (an address inside the host that made
// it) replaced by 1, so that the attaches to two hosts compare.
Calls withTargetsMarked(Calls calls) {
  for (Call& call : calls) {
    // Slot numbers mean different things on different interfaces, so the object's name is checked
    // too before numbers[2], the target of an added bank, is read. A zero stays zero, which keeps
    // a bank without a target different from one that has it.
    if (call.slot == PageSlot::kAddBank && call.object.rfind("page ", 0) == 0 &&
        call.numbers[2] != 0) {
      call.numbers[2] = 1;
    }
  }
  return calls;
}

// A device created through the factory, not yet attached.
class SteinbergDeclaration : public steinberg_test::FactoryFixture {
protected:
  // The base class is set up first because createDevice comes from it. The assertion ends the test
  // before any call is made through an empty device.
  void SetUp() override {
    FactoryFixture::SetUp();
    device = createDevice();
    ASSERT_TRUE(device);
  }

  // The host is a parameter, not the fixture's own, because some tests attach a device to several
  // hosts, each with its own log.
  void attach(const PluginObject& remote, FakeRemoteHost& to) {
    EXPECT_TRUE(remote.call<bool>(RemoteSlot::kAttachHost, to.asInterface()));
  }

  // These are the operations on the host, its pages and its banks in one sequence; operationsOn
  // narrows them to a single named object.
  Calls operations() const { return operationsIn(log); }

  Calls operationsOn(const std::string& object) const { return log.operationsOn(object); }

  // Must stay before host, which is built with a reference to it: members are created in the order
  // they are declared and destroyed in reverse.
  CallLog log;
  FakeRemoteHost host{log};
};

// One expected element. The index is its position in the host's list and is not itself declared;
// the other fields are compared with what the host received.
struct ElementRow {
  int index;
  const char* name;
  int status;
  int channel;
  int address;
  int maximum;
  int kind;
};

void expectElement(const DeclaredElement& element, const ElementRow& row) {
  // The same checks run for many rows, so the trace puts the index and name of the row into each
  // failure message.
  SCOPED_TRACE(testing::Message() << "element " << row.index << " " << row.name);
  EXPECT_EQ(element.name, row.name);
  EXPECT_EQ(element.status, row.status);
  EXPECT_EQ(element.channel, row.channel);
  EXPECT_EQ(element.address, row.address);
  EXPECT_EQ(element.maximum, row.maximum);
  EXPECT_EQ(element.kind, row.kind);
  EXPECT_EQ(element.reserved, 0);
}

constexpr int kButton = 1;
constexpr int kLed = 2;
constexpr int kFader = 3;
// Fader and Encoder both have the maximum 16383, so the kind and the status byte are what tell
// these two apart.
constexpr int kEncoder = 13;

// The first 42 elements, at positions 0 to 41. For the buttons up to Zero the address equals the
// position, but an LED has an address of its own: button Rewind is 3 while its LED is 4, and
// address 3 among the LEDs is Forward. Never derive one from the other.
const ElementRow kFixedElements[] = {
    {0, "Out", 0xA0, 0, 0, 1, kButton},           {1, "Punch", 0xA0, 0, 1, 1, kButton},
    {2, "Shift", 0xA0, 0, 2, 1, kButton},         {3, "Rewind", 0xA0, 0, 3, 1, kButton},
    {4, "Forward", 0xA0, 0, 4, 1, kButton},       {5, "Stop", 0xA0, 0, 5, 1, kButton},
    {6, "Play", 0xA0, 0, 6, 1, kButton},          {7, "Record", 0xA0, 0, 7, 1, kButton},
    {8, "Touch", 0xA0, 0, 8, 1, kButton},         {9, "Write", 0xA0, 0, 9, 1, kButton},
    {10, "Read", 0xA0, 0, 10, 1, kButton},        {11, "Mix", 0xA0, 0, 11, 1, kButton},
    {12, "Edit", 0xA0, 0, 12, 1, kButton},        {13, "Trns", 0xA0, 0, 13, 1, kButton},
    {14, "Undo", 0xA0, 0, 14, 1, kButton},        {15, "Loop", 0xA0, 0, 15, 1, kButton},
    {16, "RecReady", 0xA0, 0, 16, 1, kButton},    {17, "Solo", 0xA0, 0, 17, 1, kButton},
    {18, "Mute", 0xA0, 0, 18, 1, kButton},        {19, "Left", 0xA0, 0, 19, 1, kButton},
    {20, "Bank", 0xA0, 0, 20, 1, kButton},        {21, "Right", 0xA0, 0, 21, 1, kButton},
    {22, "Output", 0xA0, 0, 22, 1, kButton},      {23, "Off", 0xA0, 0, 23, 1, kButton},
    {24, "Zero", 0xA0, 0, 24, 1, kButton},        {25, "Fader", 0xB0, 0, 0, 16383, kFader},
    {26, "FaderTouch", 0xA0, 0, 127, 1, kButton}, {27, "Encoder", 0xE0, 0, 0, 16383, kEncoder},
    {28, "FS", 0xA0, 0, 126, 1, kButton},         {29, "Rewind LED", 0xA0, 0, 4, 1, kLed},
    {30, "Forward LED", 0xA0, 0, 3, 1, kLed},     {31, "Stop LED", 0xA0, 0, 2, 1, kLed},
    {32, "Play LED", 0xA0, 0, 1, 1, kLed},        {33, "Record LED", 0xA0, 0, 0, 1, kLed},
    {34, "Write LED", 0xA0, 0, 14, 1, kLed},      {35, "Read LED", 0xA0, 0, 13, 1, kLed},
    {36, "Undo LED", 0xA0, 0, 9, 1, kLed},        {37, "Loop LED", 0xA0, 0, 8, 1, kLed},
    {38, "RecReady LED", 0xA0, 0, 23, 1, kLed},   {39, "Solo LED", 0xA0, 0, 22, 1, kLed},
    {40, "Mute LED", 0xA0, 0, 21, 1, kLed},       {41, "Output LED", 0xA0, 0, 17, 1, kLed},
};

// Consecutive calls of one operation on one object, counted.
struct CallRun {
  // The name the log gives the object, such as "host", "page Mixer" or "bank Fader Bank".
  std::string object;
  int slot;
  int count;
};

// Lets whole lists of runs be compared with EXPECT_EQ, which needs an equality operator for the
// elements of a vector.
bool operator==(const CallRun& a, const CallRun& b) {
  return a.object == b.object && a.slot == b.slot && a.count == b.count;
}

// Used by the test library to print the runs when a comparison fails; without it the message would
// show raw bytes.
std::ostream& operator<<(std::ostream& out, const CallRun& run) {
  return out << run.object << " slot " << run.slot << " x" << run.count;
}

std::vector<CallRun> runsOf(const Calls& calls) {
  std::vector<CallRun> runs;
  for (const Call& call : calls) {
    // Only neighbouring calls are merged, so the order survives: calls A, A, B, A become runs of
    // 2, 1 and 1. The test for an empty list has to come first, because back() needs an element.
    if (!runs.empty() && runs.back().object == call.object && runs.back().slot == call.slot) {
      ++runs.back().count;
    } else {
      runs.push_back(CallRun{call.object, call.slot, 1});
    }
  }
  return runs;
}

// The counts follow from the other tables: 842 elements are 42 fixed ones plus 200 channels with a
// button and an LED in two groups, 42 + 800. Each fader bank binds 200 buttons and 200 LEDs, which
// makes 400, and the function bank binds 7 buttons in 2 layers, which makes 14. Other tests take
// slices of this list by position, so a new run in the middle means adjusting their runsKept.
const std::vector<CallRun> kDeclarationRuns = {
    {"host", HostSlot::kSetProperty, 3},
    {"host", HostSlot::kDeclareUserFunctions, 1},
    {"host", HostSlot::kDeclareElement, 842},
    {"host", HostSlot::kGetPage, 1},
    {"page Mixer", PageSlot::kAddLayer, 2},
    {"page Mixer", PageSlot::kBindCommand, 2},
    {"page Mixer", PageSlot::kBindValue, 13},
    {"page Mixer", PageSlot::kBindCommand, 3},
    {"page Mixer", PageSlot::kBindValue, 13},
    {"page Mixer", PageSlot::kAddBank, 1},
    {"bank Fader Bank", BankSlot::kBindChannelValue, 400},
    {"page Mixer", PageSlot::kAddBank, 1},
    {"bank User Function", BankSlot::kBindUserFunction, 14},
    {"page Mixer", PageSlot::kGetTarget, 1},
    {"page Mixer", PageSlot::kAddBank, 1},
    {"bank Master Fader", BankSlot::kBindChannelValue, 400},
    {"host", HostSlot::kSendShortMessage, 1},
};

TEST_F(SteinbergDeclaration, DeclaresEverythingInOrderAndEndsWith90_00_64) {
  attach(device, host);
  EXPECT_EQ(runsOf(operations()), kDeclarationRuns);
  // Calling back() on an empty list is undefined, so an attach that logged nothing ends the test
  // here.
  ASSERT_FALSE(operations().empty());
  EXPECT_EQ(operations().back(), steinberg_test::message(0x90, 0x00, 0x64));
  // The log shows the message comes last; this shows that it is also the only one sent during the
  // whole attach.
  EXPECT_EQ(host.midiOut, (std::vector<std::vector<int>>{{0x90, 0x00, 0x64}}));
}

TEST_F(SteinbergDeclaration, PropertiesAndUserFunctions) {
  attach(device, host);
  const Calls all = operations();
  // Relies on the properties being the very first operations, before the user functions, and on at
  // least three operations having been logged.
  Calls properties(all.begin(), all.begin() + 3);
  // Each call carries the property's id and its value as two numbers and no text. The last value,
  // 0x3FFF, is 16383, the same as the maximum of Fader and Encoder.
  EXPECT_EQ(properties, (Calls{
                            Call{"host", HostSlot::kSetProperty, "", {0x6D696469, 1}, {}},
                            Call{"host", HostSlot::kSetProperty, "", {0x66746368, 1}, {}},
                            Call{"host", HostSlot::kSetProperty, "", {0x77726E67, 0x3FFF}, {}},
                        }));

  struct Function {
    const char* name;
    const char* category;
    const char* command;
  };
  // Each function is followed by its Shift version. The names matter beyond this list: the "User
  // Function" bank binds buttons to functions by exactly these names, so a name changed in one
  // place must be changed in the other.
  const Function expected[] = {
      {"Mix", "Devices", "Mixer"},
      {"Shift+Mix", "Mixer", "Section: Extended"},
      {"Project", "Project", "Bring To Front"},
      {"Shift+Project", "Project", "Show Used Automation"},
      {"Transport", "Transport", "Panel"},
      {"Shift+Transport", "Transport", "Metronome On"},
      {"Undo", "Edit", "Undo"},
      {"Shift+Undo", "Edit", "Redo"},
      {"Punch", "Transport", "AutoPunch In"},
      {"Shift+Punch", "Transport", "Locate Previous Marker"},
      {"User", "Transport", "AutoPunch Out"},
      {"Shift+User", "Transport", "Locate Next Marker"},
      {"FootSwitch", "Transport", "StartStop"},
      {"Shift+FootSwitch", "Transport", "Record"},
  };
  // Stops before the loop when the sizes differ, because the loop indexes the host's list by the
  // expected length.
  ASSERT_EQ(host.userFunctions.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(host.userFunctions[i].functionName, expected[i].name);
    EXPECT_EQ(host.userFunctions[i].commandCategory, expected[i].category);
    EXPECT_EQ(host.userFunctions[i].commandName, expected[i].command);
  }
}

TEST_F(SteinbergDeclaration, FixedElementsComeFirstInTableOrder) {
  attach(device, host);
  // The total is checked first so that the indexes taken from the table stay within the host's
  // list.
  ASSERT_EQ(host.elements.size(), 842u);
  for (const ElementRow& row : kFixedElements) {
    expectElement(host.elements[static_cast<std::size_t>(row.index)], row);
  }
}

TEST_F(SteinbergDeclaration, SelectionElementsFollowForChannels1To200) {
  attach(device, host);
  ASSERT_EQ(host.elements.size(), 842u);
  // Rows from both ends of each group. The address is the channel number less one, so "Select 10"
  // has address 9 and "Select 200 LED" has 199. The MasterSel group repeats the same addresses on
  // channel 1 instead of 0.
  const ElementRow sampled[] = {
      {42, "Select 1", 0xA0, 0, 0, 1, kButton},
      {43, "Select 1 LED", 0xA0, 0, 0, 1, kLed},
      {60, "Select 10", 0xA0, 0, 9, 1, kButton},
      {441, "Select 200 LED", 0xA0, 0, 199, 1, kLed},
      {442, "MasterSel 1", 0xA0, 1, 0, 1, kButton},
      {443, "MasterSel 1 LED", 0xA0, 1, 0, 1, kLed},
      {840, "MasterSel 200", 0xA0, 1, 199, 1, kButton},
      {841, "MasterSel 200 LED", 0xA0, 1, 199, 1, kLed},
  };
  for (const ElementRow& row : sampled) {
    expectElement(host.elements[static_cast<std::size_t>(row.index)], row);
  }
  // The samples above check all fields of a few elements; this loop checks only the names, but for
  // every channel, so a gap or a swapped pair in the middle is found.
  for (int n = 1; n <= 200; ++n) {
    SCOPED_TRACE(n);
    const std::string number = std::to_string(n);
    // Button and LED alternate, two elements to a channel, starting at 42: channel 1 gives 40 + 2
    // = 42 and channel 200 gives 440, with its LED at 441.
    EXPECT_EQ(host.elements[static_cast<std::size_t>(40 + 2 * n)].name, "Select " + number);
    EXPECT_EQ(host.elements[static_cast<std::size_t>(41 + 2 * n)].name,
              "Select " + number + " LED");
    // The second group starts right after the first: channel 1 is at 440 + 2 = 442 and channel 200
    // at 840, so its LED at 841 is the last of the 842 elements.
    EXPECT_EQ(host.elements[static_cast<std::size_t>(440 + 2 * n)].name, "MasterSel " + number);
    EXPECT_EQ(host.elements[static_cast<std::size_t>(441 + 2 * n)].name,
              "MasterSel " + number + " LED");
  }
  // Channels count from 1 to 200, so neither a 0 nor a 201 may appear anywhere, which a loop with
  // a wrong bound would produce.
  for (const DeclaredElement& element : host.elements) {
    EXPECT_NE(element.name, "Select 0");
    EXPECT_NE(element.name, "Select 201");
    EXPECT_NE(element.name, "MasterSel 0");
    EXPECT_NE(element.name, "MasterSel 201");
  }
}

TEST_F(SteinbergDeclaration, PageLayersCommandsAndValues) {
  attach(device, host);
  // Builds an expected command binding. The flags are its only number, and the texts go in the
  // order layer, element, category, command name.
  auto command = [](const char* layer, const char* element, const char* category, const char* name,
                    std::int64_t flags) {
    return Call{
        "page Mixer", PageSlot::kBindCommand, "", {flags}, {layer, element, category, name}};
  };
  // All transport values are bound in the "No Shift" layer with -1 as the first number, so a row
  // only gives the element, the value and the flags.
  auto transport = [](const char* element, const char* value, std::int64_t flags) {
    return Call{"page Mixer",
                PageSlot::kBindValue,
                "",
                {-1, flags},
                {"No Shift", element, "Transport", value}};
  };
  // Like transport, but with the category "Mixer" and -2 as the first number.
  auto mixer = [](const char* element, const char* value, std::int64_t flags) {
    return Call{
        "page Mixer", PageSlot::kBindValue, "", {-2, flags}, {"No Shift", element, "Mixer", value}};
  };
  // The order is part of the expectation: both layers are added before the first binding that
  // names them. The Shift button is bound in both, each time to the name of the other layer. A
  // button and its LED share one value but not always the flags: Mute has 0x101 and its LED has 1.
  const Calls expected = {
      Call{"page Mixer", PageSlot::kAddLayer, "", {}, {"No Shift"}},
      Call{"page Mixer", PageSlot::kAddLayer, "", {}, {"Shift"}},
      command("No Shift", "Shift", "Remote", "Shift", 0),
      command("Shift", "Shift", "Remote", "No Shift", 0),
      transport("Rewind", "rewind", 0x200),
      transport("Forward", "forward", 0x200),
      transport("Stop", "stop", 0x201),
      transport("Play", "start", 0x201),
      transport("Record", "record", 0x301),
      transport("Zero", "returnToZero", 0x201),
      transport("Rewind LED", "rewind", 0x201),
      transport("Forward LED", "forward", 0x201),
      transport("Stop LED", "stop", 0x201),
      transport("Play LED", "start", 0x201),
      transport("Record LED", "record", 0x301),
      transport("Loop", "cycle", 0x301),
      transport("Loop LED", "cycle", 0x201),
      command("Shift", "Rewind", "Transport", "To Left Locator", 0x201),
      command("Shift", "Forward", "Transport", "To Right Locator", 0x201),
      command("Shift", "Loop", "Transport", "Insert Marker", 0x201),
      mixer("Fader", "volume", 0),
      mixer("FaderTouch", "volume", 0x1000),
      mixer("Encoder", "panner:panX", 0),
      mixer("Mute", "mute", 0x101),
      mixer("Solo", "solo", 0x101),
      mixer("RecReady", "recordEnable", 0x101),
      mixer("Read", "readEnable", 0x101),
      mixer("Write", "writeEnable", 0x101),
      mixer("Mute LED", "mute", 1),
      mixer("Solo LED", "solo", 1),
      mixer("RecReady LED", "recordEnable", 1),
      mixer("Read LED", "readEnable", 1),
      mixer("Write LED", "writeEnable", 1),
  };
  Calls page = operationsOn("page Mixer");
  // Guards the range built below, which would run past the end of a shorter list.
  ASSERT_GE(page.size(), expected.size());
  // Only the first 33 calls are compared, 2 + 2 + 13 + 3 + 13, because the same page later
  // receives the calls for the banks and the target.
  EXPECT_EQ(Calls(page.begin(), page.begin() + static_cast<std::ptrdiff_t>(expected.size())),
            expected);
}

TEST_F(SteinbergDeclaration, BanksBindChannelSelectionAndUserFunctions) {
  attach(device, host);
  FakePage& page = *host.pages.at("Mixer");
  ASSERT_EQ(page.targets.size(), 1u);
  // The fake host hands out the address of its stored target as the handle, so the expected number
  // can be taken only after the attach and differs from host to host.
  const std::int64_t master = reinterpret_cast<std::intptr_t>(&page.targets.front());
  EXPECT_EQ(page.targets.front(), "Output/Master");

  Calls banks;
  // The calls for banks are scattered between other calls on the page, so they are collected
  // before their order is compared.
  for (const Call& call : operationsOn("page Mixer")) {
    if (call.slot == PageSlot::kAddBank) {
      banks.push_back(call);
    }
  }
  // The third number is the target: zero for the first two banks and the "Output/Master" handle
  // for the last. That and the bank's name are all that separates the two fader banks here, since
  // both have 200 channels.
  EXPECT_EQ(
      banks,
      (Calls{
          Call{"page Mixer", PageSlot::kAddBank, "", {200, -1, 0}, {"Fader", "Fader Bank"}},
          Call{"page Mixer", PageSlot::kAddBank, "", {0, -1, 0}, {"Function", "User Function"}},
          Call{"page Mixer", PageSlot::kAddBank, "", {200, -1, master}, {"Fader", "Master Fader"}},
      }));

  struct Sample {
    const char* bank;
    std::size_t position;
    const char* element;
    const char* path;
  };
  // The position follows from the channel n: 2 * (n - 1) for the button and one more for the LED.
  // Channel 100 gives 198, the LED of channel 14 gives 27 and the LED of channel 200 gives 399.
  // Both banks use the same paths and differ in the element names.
  const Sample samples[] = {
      {"bank Fader Bank", 0, "Select 1", "1:select"},
      {"bank Fader Bank", 1, "Select 1 LED", "1:select"},
      {"bank Fader Bank", 198, "Select 100", "100:select"},
      {"bank Fader Bank", 399, "Select 200 LED", "200:select"},
      {"bank Master Fader", 0, "MasterSel 1", "1:select"},
      {"bank Master Fader", 27, "MasterSel 14 LED", "14:select"},
      {"bank Master Fader", 399, "MasterSel 200 LED", "200:select"},
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(testing::Message() << s.bank << " " << s.element);
    Calls bank = operationsOn(s.bank);
    // Checked before s.position is used as an index, the largest of which is 399.
    ASSERT_EQ(bank.size(), 400u);
    EXPECT_EQ(bank[s.position],
              (Call{s.bank, BankSlot::kBindChannelValue, "", {}, {"No Shift", s.element, s.path}}));
  }

  // The last text is the name under which the function was declared to the host, not the name of
  // the element it is bound to.
  auto function = [](const char* layer, const char* element, const char* name) {
    return Call{"bank User Function", BankSlot::kBindUserFunction, "", {0}, {layer, element, name}};
  };
  // Element and function names often differ: Edit calls Project, Trns calls Transport, Out calls
  // User and FS calls FootSwitch. Each button appears first in "No Shift" and then in "Shift",
  // where the function has the "Shift+" prefix.
  EXPECT_EQ(operationsOn("bank User Function"), (Calls{
                                                    function("No Shift", "Mix", "Mix"),
                                                    function("Shift", "Mix", "Shift+Mix"),
                                                    function("No Shift", "Edit", "Project"),
                                                    function("Shift", "Edit", "Shift+Project"),
                                                    function("No Shift", "Trns", "Transport"),
                                                    function("Shift", "Trns", "Shift+Transport"),
                                                    function("No Shift", "Undo", "Undo"),
                                                    function("Shift", "Undo", "Shift+Undo"),
                                                    function("No Shift", "Punch", "Punch"),
                                                    function("Shift", "Punch", "Shift+Punch"),
                                                    function("No Shift", "Out", "User"),
                                                    function("Shift", "Out", "Shift+User"),
                                                    function("No Shift", "FS", "FootSwitch"),
                                                    function("Shift", "FS", "Shift+FootSwitch"),
                                                }));
}

TEST_F(SteinbergDeclaration, EveryAttachDeclaresTheSameWithTheSameDescriptors) {
  attach(device, host);
  // Unlike the other tests this one keeps the reference counting and queries in the list, so a
  // repeated attach must also take and give back the same references in the same order.
  const Calls first = withTargetsMarked(log.calls());
  // The addresses of the records the device passed for its elements, kept to see whether later
  // attaches pass the very same ones.
  std::vector<const ElementRecord*> descriptors;
  for (const DeclaredElement& element : host.elements) {
    descriptors.push_back(element.record);
  }

  // The same device attached again, and a second device, each to a host of its own.
  PluginObject second = createDevice();
  ASSERT_TRUE(second);
  for (const PluginObject& remote : {device, second}) {
    // A log and a host for each round, so that the calls and elements start from nothing and can
    // be compared from index 0.
    CallLog againLog;
    FakeRemoteHost again(againLog);
    attach(remote, again);
    EXPECT_EQ(withTargetsMarked(againLog.calls()), first);
    ASSERT_EQ(again.elements.size(), descriptors.size());
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
      // Pointers are compared, not contents: both devices must hand out one shared set of records,
      // not equal copies.
      EXPECT_EQ(again.elements[i].record, descriptors[i]) << "element " << i;
    }
  }
  // An answer of 0 shows that attaching left no extra reference on the device.
  EXPECT_EQ(second.release(), 0u);

  // The descriptors and their names outlive every device.
  EXPECT_EQ(device.release(), 0u);
  // The object is gone after its last release, so the fixture's handle is emptied and no longer
  // refers to it.
  device = PluginObject();
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    ASSERT_NE(descriptors[i], nullptr);
    // The record is read through its old pointer once both devices are gone, and its name must
    // still match the one the host noted during the first attach.
    EXPECT_EQ(descriptors[i]->name, host.elements[i].name) << "element " << i;
  }
}

TEST_F(SteinbergDeclaration, AMissingPageOrBankSkipsWhatDependsOnIt) {
  struct Case {
    const char* label;
    NullAnswers nulls;
    // Counted in entries of kDeclarationRuns: 4 keeps everything up to the request for the page, 9
    // everything up to the last value bound on the page.
    std::size_t runsKept;        // the declaration's runs up to where it differs
    std::vector<CallRun> after;  // what follows them, before the closing message
  };
  // Without a page nothing but the closing message follows. Without banks the page is still asked
  // for all three, but nothing is bound in between, so the first two requests become neighbours
  // and runsOf merges them into one run of 2.
  const Case cases[] = {
      {"no page", {true, false, false}, 4, {}},
      {"no banks",
       {false, true, false},
       9,
       {{"page Mixer", PageSlot::kAddBank, 2},
        {"page Mixer", PageSlot::kGetTarget, 1},
        {"page Mixer", PageSlot::kAddBank, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CallLog caseLog;
    FakeRemoteHost caseHost(caseLog);
    // Has to be set before the attach, during which the host gives these answers.
    caseHost.nulls = c.nulls;
    attach(device, caseHost);
    std::vector<CallRun> expected(
        kDeclarationRuns.begin(),
        kDeclarationRuns.begin() + static_cast<std::ptrdiff_t>(c.runsKept));
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    // The closing message is expected in every case, whatever the host could not provide.
    expected.push_back(kDeclarationRuns.back());
    EXPECT_EQ(runsOf(operationsIn(caseLog)), expected);
    EXPECT_EQ(caseHost.midiOut, (std::vector<std::vector<int>>{{0x90, 0x00, 0x64}}));
  }
}

TEST_F(SteinbergDeclaration, WithoutAMasterTargetTheMasterFaderBankIsAddedWithNone) {
  // The host now answers the request for the master target with null, while pages and banks are
  // still given.
  host.nulls.target = true;
  attach(device, host);
  // The runs are the same as in a normal attach: a missing target, unlike a missing page or bank,
  // causes nothing to be left out.
  EXPECT_EQ(runsOf(operations()), kDeclarationRuns);
  Calls masterBank;
  for (const Call& call : operationsOn("page Mixer")) {
    // The second text of an added bank is its own name; the first, "Fader", is shared by both
    // fader banks and could not tell them apart.
    if (call.slot == PageSlot::kAddBank && call.texts.at(1) == "Master Fader") {
      masterBank.push_back(call);
    }
  }
  // The only difference from the normal case is the third number, which is 0 instead of a handle.
  EXPECT_EQ(
      masterBank,
      (Calls{Call{"page Mixer", PageSlot::kAddBank, "", {200, -1, 0}, {"Fader", "Master Fader"}}}));
  const Calls bindings = operationsOn("bank Master Fader");
  // The bank keeps its full set of bindings. The count makes front() and back() valid, and the two
  // ends show that it runs from channel 1 to the LED of channel 200.
  ASSERT_EQ(bindings.size(), 400u);
  EXPECT_EQ(bindings.front(), (Call{"bank Master Fader",
                                    BankSlot::kBindChannelValue,
                                    "",
                                    {},
                                    {"No Shift", "MasterSel 1", "1:select"}}));
  EXPECT_EQ(bindings.back(), (Call{"bank Master Fader",
                                   BankSlot::kBindChannelValue,
                                   "",
                                   {},
                                   {"No Shift", "MasterSel 200 LED", "200:select"}}));
  EXPECT_EQ(host.midiOut, (std::vector<std::vector<int>>{{0x90, 0x00, 0x64}}));
}

}  // namespace
