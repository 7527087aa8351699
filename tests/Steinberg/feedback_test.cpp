// The remote device's output handler and encoder conversion through the
// built library, and its two timing rules once each on the system's clock.
// Each test runs in a process of its own, so the device's process-wide state
// starts fresh.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_remote_host.h"
#include "host_calls.h"
#include "factory_fixture.h"
#include "records.h"

namespace {

using namespace fake_steinberg;
using namespace steinberg_test;

constexpr int kElementShift = 2;
constexpr int kElementEncoder = 27;
constexpr int kElementOutput = 22;

// A device created through the factory and attached to the fake host; what
// the attach sent is cleared.
class SteinbergFeedback : public FactoryFixture {
protected:
  void SetUp() override {
    FactoryFixture::SetUp();
    device = createDevice();
    ASSERT_TRUE(device);
    ASSERT_TRUE(device.call<bool>(RemoteSlot::kAttachHost, host.asInterface()));
    log.clear();
    host.midiOut.clear();
  }

  void input(int element, int value, void* context = nullptr) {
    device.call<void>(RemoteSlot::kOnElementInput, std::int32_t{element}, std::int32_t{value},
                      context);
  }
  void output(const ElementRecord* element, int a, int value) {
    device.call<void>(RemoteSlot::kOnElementOutput, element, std::int32_t{a}, std::int32_t{value});
  }
  void idle() { device.call<void>(RemoteSlot::kOnIdle); }

  // What reached the host since the last look.
  Calls taken() {
    Calls calls = log.operationsOn("host");
    log.clear();
    return calls;
  }

  CallLog log;
  FakeRemoteHost host{log};
};

Call sentOn(const ElementRecord& element, int a, int value) {
  return Call{"host",
              HostSlot::kSendElementValue,
              "",
              {reinterpret_cast<std::intptr_t>(&element), a, value},
              {textCopy(element.name)}};
}

ElementRecord elementNamed(const char* name) { return ElementRecord{name, 0xA0, 0, 0, 1, 2, 0}; }

TEST_F(SteinbergFeedback, OutputScalesTheFaderAndFollowsTheHostsSelection) {
  struct Row {
    const char* name;  // the element the host sends to
    int value;
    int sent;  // the value sent on to the surface; -1 when nothing is sent on
    Calls before;
  };
  constexpr int kNotSent = -1;
  // One timeline: master mode starts off, the selections at 1.
  const Row rows[] = {
      {"Fader", 16383, 1023, {}},
      {"Fader", 8, 0, {}},
      {"Fader", 16, 1, {}},
      {"FaderTouch", 1, 0, {}},  // shares the fader's prefix
      {"Play LED", 1, 1, {}},
      {"Mute LED", 0, 0, {}},
      {"MasterSel 12 LED", 1, kNotSent, {led(17, 1)}},  // master mode on, master selection 12
      {"MasterSel 3", 1, kNotSent, {}},                 // no LED element: selection kept
      {"Select 5 LED", 1, kNotSent, {led(17, 0)}},      // master mode off, track selection 5
      {"Select 9 LED", 0, kNotSent, {}},
      {"Select 100", 1, kNotSent, {}},
      {"MasterSel 7 LED", 0, kNotSent, {}},
  };
  const int a = 0x5A;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.name << " = " << row.value);
    const ElementRecord element = elementNamed(row.name);
    output(&element, a, row.value);
    Calls expected = row.before;
    if (row.sent != kNotSent) {
      expected.push_back(sentOn(element, a, row.sent));
    }
    EXPECT_EQ(taken(), expected);
  }

  // The stored selections, as the Output button selects them.
  input(kElementOutput, 1);
  EXPECT_EQ(taken(), (Calls{led(17, 1), findElement("MasterSel 12"), pass(masterSelIndex(12), 1),
                            pass(kElementOutput, 1)}));
  input(kElementOutput, 0);
  EXPECT_EQ(taken(), Calls{});
  input(kElementOutput, 1);
  EXPECT_EQ(taken(), (Calls{led(17, 0), findElement("Select 5"), pass(selectIndex(5), 1),
                            pass(kElementOutput, 1)}));
}

TEST_F(SteinbergFeedback, OutputWithoutAnElementOrItsNameIsSafe) {
  output(nullptr, 1, 16383);
  EXPECT_EQ(taken(), Calls{});
  const ElementRecord unnamed{nullptr, 0xA0, 0, 3, 1, 2, 0};
  output(&unnamed, 2, 1);
  EXPECT_EQ(taken(), Calls{sentOn(unnamed, 2, 1)});
}

TEST_F(SteinbergFeedback, EncoderValuesAreConvertedByTheHostsElementRecord) {
  void* const hostContext = reinterpret_cast<void*>(0x4321);
  struct Case {
    const char* label;
    int modeWord;  // the fifth word of the record the host fills
    void* context;
    int value;
    int passed;
  };
  const Case cases[] = {
      {"8195, record not 64", 0, hostContext, 8195, 65},
      {"3, record not 64", 0, hostContext, 3, 128},
      {"1000, record not 64", 7, hostContext, 1000, 128},
      {"1001, record not 64", 7, hostContext, 1001, 65},
      {"8195, record 64", 64, hostContext, 8195, 64},
      {"16383, record 64", 64, hostContext, 16383, 127},
      {"127, record 64", 64, hostContext, 127, 0},
      // The host is asked with a null context as well, and its record decides.
      {"8195, null context, record 64", 64, nullptr, 8195, 64},
      {"8195, null context, record not 64", 0, nullptr, 8195, 65},
      {"3, null context, record not 64", 0, nullptr, 3, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    host.elementInfo = ElementInfoRecord{};
    host.elementInfo.words[4] = c.modeWord;
    input(kElementEncoder, c.value, c.context);
    const Calls calls = taken();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].slot, HostSlot::kGetElementInfo);
    EXPECT_EQ(calls[0].numbers[0], kElementEncoder);
    EXPECT_NE(calls[0].numbers[1], 0) << "no record to fill";
    EXPECT_EQ(calls[0].numbers[2], reinterpret_cast<std::intptr_t>(c.context));
    EXPECT_EQ(calls[1], pass(kElementEncoder, c.passed));
  }
}

TEST_F(SteinbergFeedback, ShiftHeldPastTheLatchWindowIsMomentaryOnTheSystemClock) {
  input(kElementShift, 1);
  EXPECT_EQ(taken(), (Calls{led(5, 1), pass(kElementShift, 1)}));
  Sleep(300);  // longer than the 250 ms window, however slow the machine
  input(kElementShift, 0);
  EXPECT_EQ(taken(), (Calls{led(5, 0), pass(kElementShift, 0)}));
}

TEST_F(SteinbergFeedback, ModeMessageAtMostOncePerSecondOnTheSystemClock) {
  idle();
  idle();
  const std::size_t first = host.midiOut.size();
  EXPECT_LE(first, 1u);
  Sleep(1100);  // longer than the second, however slow the machine
  idle();
  ASSERT_EQ(host.midiOut.size(), first + 1);
  EXPECT_EQ(host.midiOut.back(), (std::vector<int>{0x91, 0x00, 0x64}));
}

}  // namespace
