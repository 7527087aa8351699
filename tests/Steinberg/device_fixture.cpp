/*
 * Builds a device and a fake host for each test and drives the device through its slots. restart()
 * builds on createUnattached(), then sets the clock and attaches the host. Tests move the clock
 * with at(), send calls, and collect the resulting host operations with taken(). The clock and the
 * device state are process-wide, so two of these fixtures can't be in use at once in one process.
 */
#include "device_fixture.h"

#include "glidedeck_state.h"
#include "hw_remote_glidedeck.h"
#include "tick_count.h"

namespace steinberg_test {
namespace {

std::uint32_t gNow = 0;

Steinberg::uint32 testTicks() { return gNow; }

}  // namespace

void GlidedeckDevice::SetUp() { restart(); }

void GlidedeckDevice::TearDown() {
  // The device goes first, while its host and the test's tick source are still in place.
  releaseDevice();
  Steinberg::setTickSource(nullptr);
  Steinberg::glidedeckState() = Steinberg::GlidedeckState{};
}

void GlidedeckDevice::restart(std::uint32_t time) {
  createUnattached();
  // Set before attaching, so that the device sees this time during the attach.
  at(time);
  ASSERT_TRUE(device.call<bool>(fake_steinberg::RemoteSlot::kAttachHost, host->asInterface()));
  log->clear();
  host->midiOut.clear();
}

void GlidedeckDevice::createUnattached() {
  releaseDevice();
  Steinberg::glidedeckState() = Steinberg::GlidedeckState{};
  Steinberg::setTickSource(&testTicks);
  // The old host was built on the old log, so it goes before the log is replaced.
  host.reset();
  log = std::make_unique<fake_steinberg::CallLog>();
  host = std::make_unique<fake_steinberg::FakeRemoteHost>(*log);
  device = fake_steinberg::PluginObject(Steinberg::HWRemoteGlidedeck::create(nullptr));
  ASSERT_TRUE(device);
}

void GlidedeckDevice::at(std::uint32_t time) { gNow = time; }

void GlidedeckDevice::input(int element, int value, void* context) {
  device.call<void>(fake_steinberg::RemoteSlot::kOnElementInput, std::int32_t{element},
                    std::int32_t{value}, context);
}

void GlidedeckDevice::output(const char* element, int value) {
  const fake_steinberg::ElementRecord record{element, 0xA0, 0, 0, 1, 2, 0};
  device.call<void>(fake_steinberg::RemoteSlot::kOnElementOutput,
                    static_cast<const fake_steinberg::ElementRecord*>(&record), std::int32_t{0},
                    std::int32_t{value});
}

void GlidedeckDevice::idle() { device.call<void>(fake_steinberg::RemoteSlot::kOnIdle); }

Calls GlidedeckDevice::taken() {
  Calls calls = log->operationsOn("host");
  log->clear();
  return calls;
}

void GlidedeckDevice::releaseDevice() {
  if (device) {
    // Zero shows that the fixture held the last reference.
    EXPECT_EQ(device.release(), 0u);
    device = fake_steinberg::PluginObject();
  }
}

}  // namespace steinberg_test
