// A remote device as the host drives it through the slots of IHWRemote and the
// base's table: reference counting, interface queries, the defaults, and the
// forwarders that reach the host's operations by slot.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "fake_host_context.h"
#include "fake_remote_host.h"
#include "plugin_library.h"
#include "records.h"

namespace {

using namespace fake_steinberg;

constexpr GUID kUnknownGuid = {
    0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

// A device created through the factory, and a host that is not yet attached.
class SteinbergRemoteDevice : public ::testing::Test {
protected:
  void SetUp() override {
    factory = steinberg_test::getPluginFactory();
    ASSERT_TRUE(factory);
    steinberg_test::Created created =
        steinberg_test::createInstance(factory, kGlidedeckRemoteCid, kIHWRemoteIid);
    ASSERT_EQ(created.result, kResultOk);
    device = created.object;
  }
  // The device is released before the factory that made it. A test that has already given up the
  // device's last reference sets device to an empty PluginObject, so that nothing is released
  // twice here.
  void TearDown() override {
    if (device) {
      device.release();
    }
    if (factory) {
      factory.release();
    }
  }

  void attachHost() {
    ASSERT_TRUE(device.call<bool>(RemoteSlot::kAttachHost, host.asInterface()));
    // What the device tells the host while it attaches is not the subject here.
    log.clear();
  }

  std::vector<Call> hostOperations() const { return log.operationsOn("host"); }

  PluginObject factory;
  PluginObject device;
  // Declared before host, which is constructed from it, since members are initialized in order of
  // declaration.
  CallLog log;
  FakeRemoteHost host{log};
};

// --- reference counting and destruction through slot 18 ---

// Stands in for slot 18 of one device: notes the call, puts the device's own
// table back and lets its real slot 18 free it.
struct DestroySpy {
  // Static because slot 18 is called as a plain function with only the object's pointer. One
  // device at a time can therefore be watched.
  static void* const* originalTable;
  static std::array<void*, RemoteSlot::kSlotCount> table;
  static std::vector<void*> calls;

  // An object's first word points to its table of functions. The spy copies that table, changes
  // slot 18 in the copy and points this one object at it, so other slots act as before and other
  // devices are not affected.
  static void install(void* object) {
    originalTable = *static_cast<void* const* const*>(object);
    std::copy(originalTable, originalTable + RemoteSlot::kSlotCount, table.begin());
    table[RemoteSlot::kDestroy] = reinterpret_cast<void*>(&destroy);
    calls.clear();
    *static_cast<void**>(object) = table.data();
  }

  static void FAKE_API destroy(void* self) {
    // Order matters: with the copy still in place, the call to slot 18 would land in this function
    // again and never end. self is noted first because the object is gone after that call.
    calls.push_back(self);
    *static_cast<void* const**>(self) = originalTable;
    callSlot<void>(self, RemoteSlot::kDestroy);
  }
};
void* const* DestroySpy::originalTable = nullptr;
std::array<void*, RemoteSlot::kSlotCount> DestroySpy::table{};
std::vector<void*> DestroySpy::calls;

TEST_F(SteinbergRemoteDevice, CountsFromOneAndDestroysItselfThroughSlot18AtZero) {
  EXPECT_EQ(device.references(), 1u);
  void* queried = nullptr;
  ASSERT_EQ(device.queryInterface(kIHWRemoteIid, &queried), kResultOk);
  EXPECT_EQ(queried, device.get());
  EXPECT_EQ(device.references(), 2u);

  // The spy goes in at count 2, so the first release must leave calls empty and the second must
  // add one entry.
  DestroySpy::install(device.get());
  EXPECT_EQ(device.release(), 1u);
  EXPECT_TRUE(DestroySpy::calls.empty()) << "destroyed while a reference remained";
  EXPECT_EQ(device.release(), 0u);
  // The address is only compared here; the object it named is gone.
  EXPECT_EQ(DestroySpy::calls, std::vector<void*>{device.get()});
  device = PluginObject();
}

TEST_F(SteinbergRemoteDevice, AnswersFUnknownIPluginBaseAndIHWRemoteWithItself) {
  for (const GUID& iid : {kFUnknownIid, kIPluginBaseIid, kIHWRemoteIid}) {
    SCOPED_TRACE(identifierText(&iid));
    void* answer = nullptr;
    ASSERT_EQ(device.queryInterface(iid, &answer), kResultOk);
    EXPECT_EQ(answer, device.get());
    // Each successful query adds one reference. Giving it back at once lets the next round start
    // from 1 again.
    EXPECT_EQ(device.references(), 2u);
    EXPECT_EQ(device.release(), 1u);
  }
}

TEST_F(SteinbergRemoteDevice, RefusesOtherInterfacesWithNull) {
  for (const GUID& iid :
       {kIPluginFactoryIid, kIPluginFactory2Iid, kIDetectorIid, kHostServiceIid, kUnknownGuid}) {
    SCOPED_TRACE(identifierText(&iid));
    // Set non-null so that the null expected below has to come from the refusal, which must also
    // leave the count at 1.
    void* answer = &answer;
    EXPECT_EQ(device.queryInterface(iid, &answer), kNoInterface);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(device.references(), 1u);
  }
}

// --- defaults of IHWRemote ---

TEST_F(SteinbergRemoteDevice, InitializeAndTerminateSucceedWithoutTouchingTheContext) {
  FakeHostService service(log);
  FakeHostContext context(log, &service);
  EXPECT_EQ(device.call<std::int32_t>(PluginBaseSlot::kInitialize, context.asInterface()),
            kResultOk);
  // A null context is accepted too, since initialize doesn't use it. The empty log at the end
  // shows that neither call reached the context or its service.
  EXPECT_EQ(device.call<std::int32_t>(PluginBaseSlot::kInitialize, static_cast<void*>(nullptr)),
            kResultOk);
  EXPECT_EQ(device.call<std::int32_t>(PluginBaseSlot::kTerminate), kResultOk);
  EXPECT_TRUE(log.calls().empty());
}

TEST_F(SteinbergRemoteDevice, AttachHostSucceedsAndKeepsNoReferenceOnTheHost) {
  EXPECT_TRUE(device.call<bool>(RemoteSlot::kAttachHost, host.asInterface()));
  EXPECT_EQ(host.references, 1u);
  // The device holds the host without a reference, so destroying it must not release the host: the
  // count is 1 before and after.
  device.release();
  device = PluginObject();
  EXPECT_EQ(host.references, 1u);
}

TEST_F(SteinbergRemoteDevice, OperationsWithoutHostCounterpartReachNothing) {
  attachHost();
  // Operation 6 answers true by itself, and the notification slots return nothing. The empty list
  // shows that none of them led to a host operation.
  EXPECT_TRUE(device.call<bool>(RemoteSlot::kOperation6, HostWord{1}, HostWord{2}, HostWord{3}));
  for (int slot = RemoteSlot::kFirstNotification; slot <= RemoteSlot::kLastNotification; ++slot) {
    SCOPED_TRACE(slot);
    device.call<void>(slot, HostWord{1}, HostWord{2}, HostWord{3});
  }
  EXPECT_EQ(hostOperations(), std::vector<Call>{});
}

// --- forwarding to the host ---

struct WordForwarder {
  // The two numbers have no fixed distance: device slot 9 leads to host slot 8, 11 to 12 and 20 to
  // 4. Each pair therefore has to be listed and checked by itself.
  int deviceSlot;
  int hostSlot;
};

// Slots whose host operation this plug-in gives no meaning: every word goes
// through, and the host's whole result comes back.
const WordForwarder kWordForwarders[] = {
    {9, 8},   {11, 12}, {20, 4},  {21, 5},  {24, 11}, {25, 13}, {26, 14},
    {29, 18}, {30, 19}, {31, 20}, {32, 21}, {34, 23}, {36, 25}, {38, 27},
    {39, 28}, {40, 29}, {41, 30}, {42, 31}, {43, 32}, {44, 33}, {45, 34},
};

TEST_F(SteinbergRemoteDevice, WordForwardersCallTheHostOperationAtItsSlot) {
  attachHost();
  for (const WordForwarder& f : kWordForwarders) {
    SCOPED_TRACE(testing::Message() << "device slot " << f.deviceSlot);
    log.clear();
    // Words that need all 64 bits, so that a forwarder that narrows them shows.
    const HostWord high = sizeof(HostWord) == 8 ? static_cast<HostWord>(0x0101010100000000LL) : 0;
    // The words carry the slot numbers, so a call that lands in the wrong slot shows. For device
    // slot 9 and host slot 8 on a 64-bit build, a is 0x0101010100001009, b is -11, c is 0x3008 and
    // the host's answer is 0x7008. The negative b also shows whether the sign survives.
    const HostWord a = high + 0x1000 + f.deviceSlot;
    const HostWord b = -2 - f.deviceSlot;
    const HostWord c = 0x3000 + f.hostSlot;
    host.results[f.hostSlot] = 0x7000 + f.hostSlot;
    HostWord result = device.call<HostWord>(f.deviceSlot, a, b, c);
    EXPECT_EQ(result, 0x7000 + f.hostSlot);
    std::vector<Call> expected{Call{"host", f.hostSlot, "", {a, b, c}, {}}};
    EXPECT_EQ(hostOperations(), expected);
  }
}

TEST_F(SteinbergRemoteDevice, BoolForwardersReturnTheHostsAnswer) {
  attachHost();
  for (const WordForwarder& f : {WordForwarder{7, 6}, WordForwarder{8, 7}}) {
    // Both answers are tried, since a forwarder that returned a constant would pass with one of
    // them.
    for (bool answer : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << "device slot " << f.deviceSlot << " host answers " << answer);
      log.clear();
      host.results[f.hostSlot] = answer ? 1 : 0;
      EXPECT_EQ(device.call<bool>(f.deviceSlot, HostWord{11}, HostWord{-12}, HostWord{13}), answer);
      std::vector<Call> expected{Call{"host", f.hostSlot, "", {11, -12, 13}, {}}};
      EXPECT_EQ(hostOperations(), expected);
    }
  }
}

TEST_F(SteinbergRemoteDevice, ElementInputAndOutputReachTheHost) {
  attachHost();
  // Element 4 ("Forward") and "Play LED" are ones the device passes on as they are.
  device.call<void>(RemoteSlot::kOnElementInput, std::int32_t{4}, std::int32_t{1},
                    reinterpret_cast<void*>(0x55));
  // The host must get the address of this very record, not of a copy, as the expected call
  // compares the pointer. Of the input call above, only 4 and 1 are expected at the host, not the
  // third argument.
  ElementRecord playLed{"Play LED", 0xA0, 0, 1, 1, 2, 0};
  device.call<void>(RemoteSlot::kOnElementOutput, static_cast<const ElementRecord*>(&playLed),
                    std::int32_t{-7}, std::int32_t{1});
  std::vector<Call> expected{
      Call{"host", HostSlot::kProcessElementInput, "", {4, 1}, {}},
      Call{"host",
           HostSlot::kSendElementValue,
           "",
           {reinterpret_cast<std::intptr_t>(&playLed), -7, 1},
           {"Play LED"}},
  };
  EXPECT_EQ(hostOperations(), expected);
}

TEST_F(SteinbergRemoteDevice, NamedForwardersPassTheirArgumentsToTheHost) {
  attachHost();

  // Each operation with a preset result gets a different one, 0x51 to 0x54, so a returned value
  // points to the host operation it came from. The calls are compared as one list at the end,
  // which fixes their order too.
  host.results[HostSlot::kSetProperty] = 0x51;
  EXPECT_EQ(device.call<HostWord>(19, std::int32_t{0x6D696469}, std::int32_t{1}), 0x51);

  UserFunctionRecord functions[] = {{"Mix", "Devices", "Mixer"},
                                    {"Shift+Mix", "Mixer", "Section: Extended"}};
  host.results[HostSlot::kDeclareUserFunctions] = 0x52;
  EXPECT_EQ(
      device.call<HostWord>(22, static_cast<const UserFunctionRecord*>(functions), std::int32_t{2}),
      0x52);

  void* page = device.call<void*>(23, "Mixer");

  device.call<void>(27, std::int32_t{25}, std::int32_t{-300});
  device.call<void>(28, std::int32_t{0x91}, std::int32_t{0x00}, std::int32_t{0x64});

  ElementRecord stop{"Stop", 0xA0, 0, 5, 1, 1, 0};
  ElementRecord fader{"Fader", 0xB0, 1, 0x1234, 16383, 3, 0};
  host.results[HostSlot::kDeclareElement] = 0x53;
  EXPECT_EQ(device.call<HostWord>(33, static_cast<const ElementRecord*>(&stop)), 0x53);
  device.call<HostWord>(33, static_cast<const ElementRecord*>(&fader));
  // The host finds the first element of a name: the device's own "Fader", element 25.
  EXPECT_EQ(device.call<std::int32_t>(35, "Fader"), 25);
  EXPECT_EQ(device.call<std::int32_t>(35, "Nothing"), -1);

  // These values are set on the host's side and must turn up in info, which starts as zeros; they
  // show that the host filled the caller's record.
  host.elementInfo.words[4] = 64;
  host.elementInfo.words[9] = -9;
  ElementInfoRecord info{};
  // A made-up address, compared as a number in the expected call.
  void* context = reinterpret_cast<void*>(0x7788);
  host.results[HostSlot::kGetElementInfo] = 0x54;
  EXPECT_EQ(device.call<HostWord>(37, std::int32_t{27}, &info, context), 0x54);
  EXPECT_EQ(info.words[4], 64);
  EXPECT_EQ(info.words[9], -9);

  // The entry must exist before it is dereferenced in the next line.
  ASSERT_EQ(host.pages.count("Mixer"), 1u);
  EXPECT_EQ(page, host.pages["Mixer"]->asInterface());
  std::vector<Call> expected{
      Call{"host", HostSlot::kSetProperty, "", {0x6D696469, 1}, {}},
      Call{"host",
           HostSlot::kDeclareUserFunctions,
           "",
           {2},
           {"Mix", "Devices", "Mixer", "Shift+Mix", "Mixer", "Section: Extended"}},
      Call{"host", HostSlot::kGetPage, "", {}, {"Mixer"}},
      Call{"host", HostSlot::kProcessElementInput, "", {25, -300}, {}},
      Call{"host", HostSlot::kSendShortMessage, "", {0x91, 0x00, 0x64}, {}},
      Call{"host", HostSlot::kDeclareElement, "", {0xA0, 0, 5, 1, 1, 0}, {"Stop"}},
      Call{"host", HostSlot::kDeclareElement, "", {0xB0, 1, 0x1234, 16383, 3, 0}, {"Fader"}},
      Call{"host", HostSlot::kFindElement, "", {}, {"Fader"}},
      Call{"host", HostSlot::kFindElement, "", {}, {"Nothing"}},
      Call{"host",
           HostSlot::kGetElementInfo,
           "",
           {27, reinterpret_cast<std::intptr_t>(&info), 0x7788},
           {}},
  };
  EXPECT_EQ(hostOperations(), expected);
}

TEST_F(SteinbergRemoteDevice, WithoutAHostNothingIsForwardedAndNothingFails) {
  // Not attached: every slot that would reach the host does nothing instead.
  EXPECT_FALSE(device.call<bool>(RemoteSlot::kOperation7, HostWord{1}, HostWord{2}, HostWord{3}));
  EXPECT_FALSE(device.call<bool>(RemoteSlot::kOperation8, HostWord{1}, HostWord{2}, HostWord{3}));
  EXPECT_EQ(device.call<HostWord>(RemoteSlot::kOperation9, HostWord{1}, HostWord{2}, HostWord{3}),
            0);
  EXPECT_EQ(device.call<HostWord>(RemoteSlot::kOperation11, HostWord{1}, HostWord{2}, HostWord{3}),
            0);
  device.call<void>(RemoteSlot::kOnElementInput, std::int32_t{4}, std::int32_t{1},
                    static_cast<void*>(nullptr));
  ElementRecord playLed{"Play LED", 0xA0, 0, 1, 1, 2, 0};
  device.call<void>(RemoteSlot::kOnElementOutput, static_cast<const ElementRecord*>(&playLed),
                    std::int32_t{0}, std::int32_t{1});
  // The same table as in the forwarding test, here with the expected answer 0 for each slot.
  for (const WordForwarder& f : kWordForwarders) {
    SCOPED_TRACE(f.deviceSlot);
    EXPECT_EQ(device.call<HostWord>(f.deviceSlot, HostWord{1}, HostWord{2}, HostWord{3}), 0);
  }
  EXPECT_EQ(device.call<void*>(23, "Mixer"), nullptr);
  // With no host the search answers -1, the same as for a name the host doesn't know, so a caller
  // needs one check for both.
  EXPECT_EQ(device.call<std::int32_t>(35, "Stop"), -1);
  device.call<void>(28, std::int32_t{0x91}, std::int32_t{0}, std::int32_t{0x64});
}

}  // namespace
