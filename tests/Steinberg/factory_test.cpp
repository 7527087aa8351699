// The plug-in factory as the host uses it: its description, its two class
// records, its reference count and interfaces, and instance creation.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin_library.h"
#include "records.h"

namespace {

using namespace fake_steinberg;
using steinberg_test::createInstance;
using steinberg_test::GuardedRecord;
using steinberg_test::terminated;

// Calls the plug-in factory through its interface slots, as a host would, and checks results,
// filled records and reference counts. The fixture holds one factory reference per test, so the
// counts expected in fixture tests start from 1; the lifetime test manages its own references. The
// expected-class table serves both record tests, and the creation table pairs each class with
// interfaces it must answer or refuse. Every reference a test gains has to be released again, or
// later counts would be off.
constexpr GUID kUnknownGuid = {
    0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

// Holds one factory reference for a test and gives it back at the end.
class SteinbergFactory : public ::testing::Test {
protected:
  void SetUp() override {
    factory = steinberg_test::getPluginFactory();
    ASSERT_TRUE(factory);
  }
  void TearDown() override {
    // TearDown runs even when the assertion in SetUp failed, and then there is no reference to
    // give back.
    if (factory) {
      factory.release();
    }
  }

  PluginObject factory;
};

// A row's position in the table is the class index passed to the factory, so the rows must stay in
// registration order.
struct ExpectedClass {
  const char* label;
  std::int32_t cardinality;
  const char* category;
  const char* name;
};

// Registration order: the remote device, then the detector.
const ExpectedClass kExpectedClasses[] = {
    {"remote device", 0x7FFFFFFF, "Remote Devices", "Tonevale Glidedeck"},
    {"detector", 1, "Device Detection", "Tonevale Glidedeck"},
};

// Tells an identifier that was never filled in from a real one; a size of zero counts as all zero.
bool allZero(const void* bytes, std::size_t size) {
  auto p = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < size; ++i) {
    if (p[i] != 0) {
      return false;
    }
  }
  return true;
}

TEST_F(SteinbergFactory, FactoryInformationNamesTheVendor) {
  GuardedRecord<FactoryInfoRecord> info;
  ASSERT_EQ(factory.call<std::int32_t>(FactorySlot::kGetFactoryInfo, info.pointer()), kResultOk);
  FactoryInfoRecord record = info.value();
  EXPECT_TRUE(info.guardIntact()) << "wrote past the 452-byte record";
  // The string checks below read up to a terminator, so each fixed-size field must be shown to
  // contain one first.
  ASSERT_TRUE(terminated(record.vendor) && terminated(record.url) && terminated(record.email));
  EXPECT_STREQ(record.vendor, "Tonevale");
  // rfind with position 0 can match just at the start, so a result of 0 means that the text has
  // this prefix.
  EXPECT_EQ(std::string(record.url).rfind("http", 0), 0u) << record.url;
  std::string email = record.email;
  EXPECT_EQ(email.rfind("mailto:", 0), 0u) << email;
  EXPECT_NE(email.find('@'), std::string::npos) << email;
  EXPECT_EQ(record.flags, 0);
}

TEST_F(SteinbergFactory, ClassRecordsListTheRemoteDeviceThenTheDetector) {
  ASSERT_EQ(factory.call<std::int32_t>(FactorySlot::kCountClasses), 2);
  std::vector<IdentifierBytes> identifiers;
  for (std::int32_t index = 0; index < 2; ++index) {
    const ExpectedClass& expected = kExpectedClasses[index];
    SCOPED_TRACE(expected.label);
    GuardedRecord<ClassInfoRecord> info;
    ASSERT_EQ(factory.call<std::int32_t>(FactorySlot::kGetClassInfo, index, info.pointer()),
              kResultOk);
    ClassInfoRecord record = info.value();
    EXPECT_TRUE(info.guardIntact()) << "wrote past the 116-byte record";
    ASSERT_TRUE(terminated(record.category) && terminated(record.name));
    EXPECT_EQ(record.cardinality, expected.cardinality);
    EXPECT_STREQ(record.category, expected.category);
    EXPECT_STREQ(record.name, expected.name);
    identifiers.push_back(bytesAt(record.cid));
  }
  // The remote device's identifier is fixed, while the detector's is only required to differ from
  // it and not to be all zero.
  EXPECT_EQ(identifiers[0], bytesOf(kGlidedeckRemoteCid));
  EXPECT_NE(identifiers[1], identifiers[0]);
  EXPECT_FALSE(allZero(identifiers[1].data(), identifiers[1].size()));
}

TEST_F(SteinbergFactory, SecondClassRecordsRepeatTheFieldsAndLeaveTheRestEmpty) {
  for (std::int32_t index = 0; index < 2; ++index) {
    const ExpectedClass& expected = kExpectedClasses[index];
    SCOPED_TRACE(expected.label);
    // The first-version record of the same index supplies the identifier, so the two calls are
    // checked against each other.
    ClassInfoRecord first{};
    ASSERT_EQ(factory.call<std::int32_t>(FactorySlot::kGetClassInfo, index, &first), kResultOk);
    GuardedRecord<ClassInfo2Record> info;
    ASSERT_EQ(factory.call<std::int32_t>(FactorySlot::kGetClassInfo2, index, info.pointer()),
              kResultOk);
    ClassInfo2Record record = info.value();
    EXPECT_TRUE(info.guardIntact()) << "wrote past the 440-byte record";
    EXPECT_EQ(bytesAt(record.cid), bytesAt(first.cid));
    EXPECT_EQ(record.cardinality, expected.cardinality);
    ASSERT_TRUE(terminated(record.category) && terminated(record.name));
    EXPECT_STREQ(record.category, expected.category);
    EXPECT_STREQ(record.name, expected.name);
    EXPECT_EQ(record.classFlags, 0u);
    EXPECT_STREQ(record.subCategories, "");
    EXPECT_STREQ(record.vendor, "");
    EXPECT_STREQ(record.version, "");
    EXPECT_STREQ(record.sdkVersion, "");
  }
}

TEST_F(SteinbergFactory, ClassIndexesOutsideTheListAreRefused) {
  // With two classes, 2 is the first index past the end; -1 catches a missing lower bound and
  // 0x7FFFFFFF the largest signed index.
  for (std::int32_t index : {-1, 2, 3, 0x7FFFFFFF}) {
    SCOPED_TRACE(index);
    GuardedRecord<ClassInfoRecord> info;
    EXPECT_NE(factory.call<std::int32_t>(FactorySlot::kGetClassInfo, index, info.pointer()),
              kResultOk);
    // A refused call must leave the caller's record as it was, not partly filled.
    EXPECT_TRUE(info.untouched());
    GuardedRecord<ClassInfo2Record> info2;
    EXPECT_NE(factory.call<std::int32_t>(FactorySlot::kGetClassInfo2, index, info2.pointer()),
              kResultOk);
    EXPECT_TRUE(info2.untouched());
  }
}

TEST_F(SteinbergFactory, AnswersItsThreeInterfacesWithItself) {
  for (const GUID& iid : {kFUnknownIid, kIPluginFactoryIid, kIPluginFactory2Iid}) {
    SCOPED_TRACE(identifierText(&iid));
    void* answer = nullptr;
    ASSERT_EQ(factory.queryInterface(iid, &answer), kResultOk);
    EXPECT_EQ(answer, factory.get());
    // A successful query adds a reference, 1 to 2; the release below brings it back to 1 for the
    // next interface.
    EXPECT_EQ(factory.references(), 2u);
    factory.release();
  }
}

TEST_F(SteinbergFactory, RefusesOtherInterfacesWithNull) {
  for (const GUID& iid : {kIPluginBaseIid, kIHWRemoteIid, kIDetectorIid, kUnknownGuid}) {
    SCOPED_TRACE(identifierText(&iid));
    // Starts as a non-null pointer, its own address, so the null check below passes only if the
    // factory wrote null itself.
    void* answer = &answer;
    EXPECT_EQ(factory.queryInterface(iid, &answer), kNoInterface);
    EXPECT_EQ(answer, nullptr);
    // A refused query must not add a reference, or the factory would outlive its last release.
    EXPECT_EQ(factory.references(), 1u);
  }
}

// Uses no fixture, because a reference held by the fixture would keep the count from reaching 0.
// Three requests return one pointer and a count of 3, and the releases count down 2, 1, 0.
TEST(SteinbergFactoryLifetime, RepeatedRequestsShareOneFactoryUntilItsLastRelease) {
  PluginObject first = steinberg_test::getPluginFactory();
  PluginObject second = steinberg_test::getPluginFactory();
  PluginObject third = steinberg_test::getPluginFactory();
  ASSERT_TRUE(first);
  EXPECT_EQ(second.get(), first.get());
  EXPECT_EQ(third.get(), first.get());
  EXPECT_EQ(first.references(), 3u);
  EXPECT_EQ(third.release(), 2u);
  EXPECT_EQ(second.release(), 1u);
  EXPECT_EQ(first.release(), 0u);

  // The old factory is gone; the next request builds a new one with one reference.
  PluginObject fresh = steinberg_test::getPluginFactory();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh.references(), 1u);
  // Shows that the rebuilt factory has its two classes registered again.
  EXPECT_EQ(fresh.call<std::int32_t>(FactorySlot::kCountClasses), 2);
  EXPECT_EQ(fresh.release(), 0u);
}

struct CreationCase {
  const char* label;
  bool detectorClass;  // else the remote-device class
  GUID iid;
  bool answered;
};

// Both classes answer IPluginBase and FUnknown, and each refuses the other's own interface as well
// as a factory interface.
const CreationCase kCreationCases[] = {
    {"remote device as IHWRemote", false, kIHWRemoteIid, true},
    {"remote device as IPluginBase", false, kIPluginBaseIid, true},
    {"remote device as FUnknown", false, kFUnknownIid, true},
    {"remote device as IDetector", false, kIDetectorIid, false},
    {"remote device as IPluginFactory", false, kIPluginFactoryIid, false},
    {"detector as IDetector", true, kIDetectorIid, true},
    {"detector as IPluginBase", true, kIPluginBaseIid, true},
    {"detector as FUnknown", true, kFUnknownIid, true},
    {"detector as IHWRemote", true, kIHWRemoteIid, false},
    {"detector as IPluginFactory2", true, kIPluginFactory2Iid, false},
};

TEST_F(SteinbergFactory, CreatesBothClassesHoldingExactlyOneReference) {
  // The detector's identifier is looked up through the factory, since the test has no constant for
  // it.
  GUID detectorCid = steinberg_test::detectorClassId(factory);
  for (const CreationCase& c : kCreationCases) {
    SCOPED_TRACE(c.label);
    steinberg_test::Created created =
        createInstance(factory, c.detectorClass ? detectorCid : kGlidedeckRemoteCid, c.iid);
    if (!c.answered) {
      EXPECT_EQ(created.result, kNoInterface);
      EXPECT_EQ(created.object.get(), nullptr);
      // A refused creation leaves no object, so there is nothing to query or release.
      continue;
    }
    ASSERT_EQ(created.result, kResultOk);
    ASSERT_TRUE(created.object);
    EXPECT_EQ(created.object.references(), 1u);
    // The object answers the interface it was created for with the same pointer.
    void* again = nullptr;
    // The query adds a second reference, so the two releases below return 1 and then 0, which
    // shows that creation left exactly one.
    ASSERT_EQ(created.object.queryInterface(c.iid, &again), kResultOk);
    EXPECT_EQ(again, created.object.get());
    EXPECT_EQ(created.object.release(), 1u);
    EXPECT_EQ(created.object.release(), 0u);
  }
  // Checked after all the creations, so a single reference kept by any instance would show here.
  EXPECT_EQ(factory.references(), 1u) << "instances must not hold the factory";
}

TEST_F(SteinbergFactory, EachCreationGivesANewInstance) {
  steinberg_test::Created a = createInstance(factory, kGlidedeckRemoteCid, kIHWRemoteIid);
  steinberg_test::Created b = createInstance(factory, kGlidedeckRemoteCid, kIHWRemoteIid);
  ASSERT_EQ(a.result, kResultOk);
  ASSERT_EQ(b.result, kResultOk);
  // Both instances are still alive here, so different pointers prove separate objects; had the
  // first been released earlier, its address could have been reused.
  EXPECT_NE(a.object.get(), b.object.get());
  EXPECT_EQ(a.object.release(), 0u);
  EXPECT_EQ(b.object.release(), 0u);
}

TEST_F(SteinbergFactory, UnknownClassGivesNoInterfaceAndNull) {
  // Two of these are real interface identifiers, which must not be accepted as classes. Both
  // classes answer FUnknown, so the refusal can only come from the class identifier.
  for (const GUID& cid : {kUnknownGuid, kIHWRemoteIid, kFUnknownIid}) {
    SCOPED_TRACE(identifierText(&cid));
    steinberg_test::Created created = createInstance(factory, cid, kFUnknownIid);
    EXPECT_EQ(created.result, kNoInterface);
    EXPECT_EQ(created.object.get(), nullptr);
  }
}

}  // namespace
