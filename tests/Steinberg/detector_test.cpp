// The detector as the factory creates it: one object with an IPluginBase part
// and an IDetector part, its reference count, its hold on the host service,
// and its information texts.

#include <gtest/gtest.h>

#include <string>

#include "fake_host_context.h"
#include "factory_fixture.h"
#include "records.h"

namespace {

using namespace fake_steinberg;

// A detector created through the factory as its IDetector part.
class SteinbergDetector : public steinberg_test::FactoryFixture {
protected:
  void SetUp() override {
    FactoryFixture::SetUp();
    createDetector();
  }

  CallLog log;
  FakeHostService service{log};
};

// Six queries, three identifiers asked of each part, take the one shared count from 1 to 7.
// FUnknown must give the IPluginBase part's address whichever part is asked, so that callers can
// compare that pointer to tell whether two interfaces belong to one object.
TEST_F(SteinbergDetector, BothPartsAnswerForOneObjectWithOneCount) {
  struct Case {
    const char* label;
    GUID iid;
    bool detectorPart;
  };
  const Case cases[] = {
      {"FUnknown", kFUnknownIid, false},
      {"IPluginBase", kIPluginBaseIid, false},
      {"IDetector", kIDetectorIid, true},
  };
  EXPECT_EQ(detector.references(), 1u);
  std::uint32_t held = 1;
  for (const PluginObject& askedPart : {detector, pluginBase}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.label << " asked of the "
                   << (askedPart.get() == detector.get() ? "IDetector" : "IPluginBase") << " part");
      void* answer = nullptr;
      ASSERT_EQ(askedPart.queryInterface(c.iid, &answer), kResultOk);
      EXPECT_EQ(answer, c.detectorPart ? detector.get() : pluginBase.get());
      ++held;
      EXPECT_EQ(detector.references(), held);
      EXPECT_EQ(pluginBase.references(), held);
    }
  }
  EXPECT_NE(detector.get(), pluginBase.get());
  // Gives back the six references through one part, though half were taken through the other:
  // release() answers 6 down to 1, which leaves the fixture's own.
  while (held > 1) {
    EXPECT_EQ(pluginBase.release(), --held);
  }
}

TEST_F(SteinbergDetector, RefusesOtherInterfacesWithNull) {
  for (const PluginObject& part : {detector, pluginBase}) {
    for (const GUID& iid : {kIHWRemoteIid, kIPluginFactoryIid, kHostServiceIid}) {
      SCOPED_TRACE(identifierText(&iid));
      // Starts as a non-null pointer, its own address, so the null checked below must have been
      // written by the refusal.
      void* answer = &answer;
      EXPECT_EQ(part.queryInterface(iid, &answer), kNoInterface);
      EXPECT_EQ(answer, nullptr);
    }
  }
  EXPECT_EQ(detector.references(), 1u);
}

TEST_F(SteinbergDetector, InitializeHoldsTheHostServiceUntilTerminate) {
  FakeHostContext context(log, &service);
  EXPECT_EQ(pluginBase.call<std::int32_t>(PluginBaseSlot::kInitialize, context.asInterface()),
            kResultOk);
  EXPECT_EQ(service.references, 2u);
  // The context is needed only during the call, so its count is already back at 1, while the
  // second reference to the service stays until terminate.
  EXPECT_EQ(context.references, 1u);
  EXPECT_EQ(pluginBase.call<std::int32_t>(PluginBaseSlot::kTerminate), kResultOk);
  EXPECT_EQ(service.references, 1u);
}

TEST_F(SteinbergDetector, InitializeWithoutAHostServiceAnswersFalse) {
  FakeHostContext bareContext(log, nullptr);
  EXPECT_EQ(pluginBase.call<std::int32_t>(PluginBaseSlot::kInitialize, bareContext.asInterface()),
            kResultFalse);
  // The cast passes a plain null pointer rather than a std::nullptr_t through the call template.
  EXPECT_EQ(pluginBase.call<std::int32_t>(PluginBaseSlot::kInitialize, static_cast<void*>(nullptr)),
            kResultFalse);
  EXPECT_EQ(bareContext.references, 1u);
  // With no service held, terminate still answers kResultOk.
  EXPECT_EQ(pluginBase.call<std::int32_t>(PluginBaseSlot::kTerminate), kResultOk);
}

// The service's count goes 1, 2, 2, 1: a second initialisation does not add to the held reference,
// and a refused one drops it, after which detection is refused as if the detector had never been
// initialised.
TEST_F(SteinbergDetector, InitializingTwiceThenWithoutAHostServiceGivesBackEveryReference) {
  FakeHostContext context(log, &service);
  FakeHostContext bareContext(log, nullptr);
  ASSERT_EQ(pluginBase.call<std::int32_t>(PluginBaseSlot::kInitialize, context.asInterface()),
            kResultOk);
  ASSERT_EQ(pluginBase.call<std::int32_t>(PluginBaseSlot::kInitialize, context.asInterface()),
            kResultOk);
  EXPECT_EQ(service.references, 2u) << "the first initialisation's reference was kept";
  EXPECT_EQ(pluginBase.call<std::int32_t>(PluginBaseSlot::kInitialize, bareContext.asInterface()),
            kResultFalse);
  EXPECT_EQ(service.references, 1u) << "the service is still held without a host service";
  EXPECT_EQ(context.references, 1u);
  EXPECT_EQ(bareContext.references, 1u);
  EXPECT_EQ(detector.call<std::int32_t>(DetectorSlot::kDetect), kNotInitialized);
}

// Without a terminate call, the service must be given back when the detector is freed. The
// detector's count moves 1, 2, 1, 0, and the service's stays at 2 until that last step.
TEST_F(SteinbergDetector, ReleasingTheLastReferenceFreesItAndItsHoldOnTheService) {
  FakeHostContext context(log, &service);
  ASSERT_EQ(pluginBase.call<std::int32_t>(PluginBaseSlot::kInitialize, context.asInterface()),
            kResultOk);
  detector.addRef();
  EXPECT_EQ(detector.release(), 1u);
  EXPECT_EQ(service.references, 2u);
  EXPECT_EQ(detector.release(), 0u);
  // Drops the freed object's address from the fixture.
  detector = PluginObject();
  EXPECT_EQ(service.references, 1u);
}

TEST_F(SteinbergDetector, GetInfoNamesCategoryDeviceAndDetection) {
  // Zeroed first, so a text left unset shows as null and stops the test before the comparisons.
  DetectorInfoRecord info{};
  ASSERT_EQ(detector.call<std::int32_t>(DetectorSlot::kGetInfo, &info), kResultOk);
  ASSERT_NE(info.texts[0], nullptr);
  ASSERT_NE(info.texts[1], nullptr);
  ASSERT_NE(info.texts[2], nullptr);
  EXPECT_STREQ(info.texts[0], "Remote Devices");
  EXPECT_STREQ(info.texts[1], "Tonevale Glidedeck");
  EXPECT_STREQ(info.texts[2], "Plug and Play");
}

}  // namespace
