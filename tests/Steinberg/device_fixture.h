#pragma once
// The remote device built from its static library, driven by slot through
// the fake host on a clock the test sets. Each case starts from a fresh
// process-wide state and a new device attached to a new host.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "call_log.h"
#include "fake_remote_host.h"
#include "host_calls.h"
#include "plugin_object.h"
#include "records.h"

namespace steinberg_test {

class GlidedeckDevice : public ::testing::Test {
protected:
  static constexpr std::uint32_t kStart = 100000;

  void SetUp() override;
  void TearDown() override;

  // A fresh process-wide state, the clock at `time`, and a new device attached
  // to a new host; what the attach sent is not kept.
  void restart(std::uint32_t time = kStart);
  // A device created but not attached to any host.
  void createUnattached();

  void at(std::uint32_t time);
  void input(int element, int value, void* context = nullptr);
  // The host switching the element of that name to `value`.
  void output(const char* element, int value);
  void idle();

  // The host operations since the last look.
  Calls taken();

  std::unique_ptr<fake_steinberg::CallLog> log;
  std::unique_ptr<fake_steinberg::FakeRemoteHost> host;
  fake_steinberg::PluginObject device;

private:
  void releaseDevice();
};

// Element indexes used by the handlers.
namespace DeviceElement {
constexpr int kOut = 0;
constexpr int kPunch = 1;
constexpr int kShift = 2;
constexpr int kRewind = 3;
constexpr int kStop = 5;
constexpr int kPlay = 6;
constexpr int kMix = 11;
constexpr int kEdit = 12;
constexpr int kTrns = 13;
constexpr int kUndo = 14;
constexpr int kMute = 18;
constexpr int kLeft = 19;
constexpr int kBank = 20;
constexpr int kRight = 21;
constexpr int kOutput = 22;
constexpr int kOff = 23;
constexpr int kZero = 24;
constexpr int kFader = 25;
constexpr int kFaderTouch = 26;
constexpr int kFootswitch = 28;
}  // namespace DeviceElement

}  // namespace steinberg_test
