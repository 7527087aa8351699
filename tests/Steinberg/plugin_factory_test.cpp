// CPluginFactory on its own, with classes made up for the test: what it does
// when creation fails, when the interface is refused, and with its process slot.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pluginbase/ipluginbase.h"
#include "pluginbase/plugin_factory.h"
#include "pluginbase/record_text.h"

namespace {

using namespace Steinberg;

constexpr FUID kTestClass{0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10};
constexpr FUID kTestInterface{0xA1A2A3A4, 0xB1B2B3B4, 0xC1C2C3C4, 0xD1D2D3D4};

// An object that answers FUnknown and kTestInterface, and reports its end.
class CountedObject final : public FUnknown {
public:
  // Shared by all instances, so it can still be read after an object has deleted itself. Tests
  // that use it set it to 0 first and compare from there.
  static int destroyed;

  tresult PLUGIN_API queryInterface(const TUID interfaceId, void** obj) override {
    if (FUnknown::iid.equals(interfaceId) || kTestInterface.equals(interfaceId)) {
      addRef();
      *obj = this;
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return ++references_; }
  uint32 PLUGIN_API release() override {
    // The count is held in a local because references_ no longer exists once delete this has run.
    uint32 count = --references_;
    if (count == 0) {
      delete this;
    }
    return count;
  }

  static FUnknown* create(void*) { return new CountedObject; }
  static FUnknown* fail(void*) { return nullptr; }

private:
  // Private, so outside code can't delete an object or put one on the stack; it ends through
  // release.
  ~CountedObject() { ++destroyed; }
  uint32 references_ = 1;
};
int CountedObject::destroyed = 0;

PFactoryInfo testFactoryInfo() {
  PFactoryInfo info{};
  copyRecordText(info.vendor, "Test Vendor");
  return info;
}

PClassInfo testClass(const FUID& cid) {
  PClassInfo info{};
  std::memcpy(info.cid, cid.toTUID(), sizeof info.cid);
  info.cardinality = 1;
  copyRecordText(info.category, "Tests");
  copyRecordText(info.name, "Counted");
  return info;
}

TEST(SteinbergPluginFactory, CreationThatFindsNoMemoryReportsOutOfMemoryAndNull) {
  auto* factory = new CPluginFactory(testFactoryInfo());
  ASSERT_TRUE(factory->registerClass(testClass(kTestClass), &CountedObject::fail, nullptr));
  // Starting from its own address makes obj non-null, so the null check below proves that
  // createInstance wrote to it.
  void* obj = &obj;
  EXPECT_EQ(factory->createInstance(kTestClass.toTUID(), FUnknown::iid.toTUID(), &obj),
            kOutOfMemory);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(factory->release(), 0u);
}

TEST(SteinbergPluginFactory, RefusedInterfaceLeavesNoInstanceAlive) {
  auto* factory = new CPluginFactory(testFactoryInfo());
  ASSERT_TRUE(factory->registerClass(testClass(kTestClass), &CountedObject::create, nullptr));
  CountedObject::destroyed = 0;
  void* obj = &obj;
  // create returns an object with count 1 and its queryInterface refuses IPluginBase, so the
  // factory has to drop that one reference. The count then falls to 0 and destroyed becomes 1.
  EXPECT_EQ(factory->createInstance(kTestClass.toTUID(), IPluginBase::iid.toTUID(), &obj),
            kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(CountedObject::destroyed, 1);

  // On success the count goes to 1 on creation, 2 after the query and back to 1 when the factory
  // lets go, so the release below returns 0 and ends the object.
  ASSERT_EQ(factory->createInstance(kTestClass.toTUID(), kTestInterface.toTUID(), &obj), kResultOk);
  EXPECT_EQ(CountedObject::destroyed, 1);
  EXPECT_EQ(static_cast<FUnknown*>(obj)->release(), 0u);
  EXPECT_EQ(CountedObject::destroyed, 2);
  EXPECT_EQ(factory->release(), 0u);
}

TEST(SteinbergPluginFactory, MissingArgumentsAreRefused) {
  auto* factory = new CPluginFactory(testFactoryInfo());
  ASSERT_TRUE(factory->registerClass(testClass(kTestClass), &CountedObject::create, nullptr));
  CountedObject::destroyed = 0;
  EXPECT_EQ(factory->createInstance(kTestClass.toTUID(), FUnknown::iid.toTUID(), nullptr),
            kInvalidArgument);
  void* obj = &obj;
  // A null class identifier counts as an unknown class and gives kNoInterface, not
  // kInvalidArgument, and the out pointer is still cleared.
  EXPECT_EQ(factory->createInstance(nullptr, FUnknown::iid.toTUID(), &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(factory->getFactoryInfo(nullptr), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo2(0, nullptr), kInvalidArgument);
  EXPECT_EQ(factory->queryInterface(FUnknown::iid.toTUID(), nullptr), kInvalidArgument);
  EXPECT_EQ(CountedObject::destroyed, 0) << "nothing was to be created";
  EXPECT_EQ(factory->release(), 0u);
}

TEST(SteinbergPluginFactory, LastReleaseClearsTheProcessSlotOnlyWhenItNamesThisFactory) {
  CPluginFactory* slot = nullptr;
  // The factory gets the slot's address, while the slot gets the factory only by this assignment.
  // self keeps the pointer for the calls after it, since the last release sets slot to null.
  slot = new CPluginFactory(testFactoryInfo(), &slot);
  CPluginFactory* self = slot;
  EXPECT_EQ(self->addRef(), 2u);
  EXPECT_EQ(self->release(), 1u);
  EXPECT_EQ(slot, self);
  EXPECT_EQ(self->release(), 0u);
  EXPECT_EQ(slot, nullptr);

  CPluginFactory* other = new CPluginFactory(testFactoryInfo());
  slot = other;
  // stale knows the slot's address, but the slot names other, so its last release must leave the
  // slot alone.
  auto* stale = new CPluginFactory(testFactoryInfo(), &slot);
  EXPECT_EQ(stale->release(), 0u);
  EXPECT_EQ(slot, other);
  EXPECT_EQ(other->release(), 0u);
}

TEST(SteinbergRecordText, TextsAreCutToFitAndZeroFilled) {
  struct Case {
    const char* text;
    const char expected[8];
  };
  const Case cases[] = {
      {"abcdefghij", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0}},
      {"abcdefg", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0}},
      {"ab", {'a', 'b', 0, 0, 0, 0, 0, 0}},
      {"", {0, 0, 0, 0, 0, 0, 0, 0}},
      {nullptr, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "<null>");
    char field[8];
    // Filling with x first shows a tail left unwritten: ab must give two letters and six zeros.
    // memcmp looks at all eight bytes, past the first zero where a string comparison would stop.
    std::memset(field, 'x', sizeof field);
    copyRecordText(field, c.text);
    EXPECT_EQ(std::memcmp(field, c.expected, sizeof field), 0) << std::string(field, sizeof field);
  }
}

}  // namespace
