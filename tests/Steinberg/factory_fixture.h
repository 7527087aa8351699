#pragma once
// A test that holds the library's factory and the objects it creates through
// it, and gives every reference back at the end (the objects first).

#include <gtest/gtest.h>

#include "plugin_library.h"

namespace steinberg_test {

class FactoryFixture : public ::testing::Test {
protected:
  void SetUp() override {
    factory = getPluginFactory();
    ASSERT_TRUE(factory);
  }

  void TearDown() override {
    for (PluginObject* held : {&device, &detector}) {
      if (*held) {
        held->release();
        *held = PluginObject();
      }
    }
    if (factory) {
      factory.release();
    }
  }

  // A new remote device as IHWRemote, holding one reference; null on failure.
  PluginObject createDevice() {
    Created created =
        createInstance(factory, fake_steinberg::kGlidedeckRemoteCid, fake_steinberg::kIHWRemoteIid);
    return created.result == fake_steinberg::kResultOk ? created.object : PluginObject();
  }

  // Creates `detector` (its IDetector part, which holds the reference) and
  // finds its IPluginBase part, `pluginBase`.
  void createDetector() {
    Created created =
        createInstance(factory, detectorClassId(factory), fake_steinberg::kIDetectorIid);
    ASSERT_EQ(created.result, fake_steinberg::kResultOk);
    detector = created.object;
    void* base = nullptr;
    ASSERT_EQ(detector.queryInterface(fake_steinberg::kIPluginBaseIid, &base),
              fake_steinberg::kResultOk);
    pluginBase = PluginObject(base);
    pluginBase.release();
  }

  PluginObject factory;
  PluginObject device;      // released at the end when set
  PluginObject detector;    // released at the end when set
  PluginObject pluginBase;  // held through `detector`
};

}  // namespace steinberg_test
