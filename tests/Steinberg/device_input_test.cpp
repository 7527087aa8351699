// The input handler's timelines on the test's clock: Shift and Bank latching,
// Stop with Rewind, the Off toggle, Output in track and master mode, LED
// echoes and what passes to the host unchanged. Each timeline starts from a
// fresh process-wide state.

#include <cstdint>
#include <vector>

#include "device_fixture.h"
#include "glidedeck_state.h"

namespace {

using namespace steinberg_test;
namespace E = DeviceElement;

// Feeds scripted button events to the input handler and compares the exact, ordered host calls
// after each one. Each Timeline is a list of Events; run() restarts the device once per timeline,
// then moves the clock and sends the inputs one by one, so latches and modes set by earlier events
// shape what later ones expect. An empty expected list means that the host must see nothing. The
// last test uses no timeline: it calls the handlers of an unattached device and checks the shared
// state instead.
struct Event {
  std::uint32_t after;  // ms since the timeline's start
  int element;
  int value;
  Calls expected;
};

struct Timeline {
  const char* name;
  // Added to Event::after as 32-bit unsigned numbers, so a start near the top wraps: 0xFFFFFF00 +
  // 272 gives 0x10.
  std::uint32_t start;
  std::vector<Event> events;
};

// The order counts, because the call lists are compared element by element: the LED message comes
// before the passed value.
const Calls kShiftOn = {led(5, 1), pass(E::kShift, 1)};
const Calls kShiftOff = {led(5, 0), pass(E::kShift, 0)};

class GlidedeckInput : public GlidedeckDevice {
protected:
  void run(const Timeline& timeline) {
    SCOPED_TRACE(timeline.name);
    restart(timeline.start);
    for (const Event& e : timeline.events) {
      SCOPED_TRACE(testing::Message()
                   << "at +" << e.after << " ms: element " << e.element << " = " << e.value);
      // The clock has to move before the input, since the handler decides between latched and
      // momentary from the time at which the event arrives.
      at(timeline.start + e.after);
      input(e.element, e.value);
      // Checking after each event ties a stray call to the event that caused it; EXPECT lets the
      // rest of the timeline run after a mismatch.
      EXPECT_EQ(taken(), e.expected);
    }
  }
};

// A release up to 250 ms after the recorded press leaves the button on; a later one switches it
// off. Pressing a latched button does not record a new time: with presses at 0 and 200, the
// release at 400 counts 400 ms and unlatches, not 200. Shift and Bank share one press time, so
// Bank pressed at 1000 makes Shift's release at 1100 count as 100 ms and Shift stays latched until
// the release at 1500.
TEST_F(GlidedeckInput, ShiftAndBankLatchOnATapAndAreMomentaryWhenHeld) {
  const Timeline timelines[] = {
      {"Shift tapped: latched until the release after the next press",
       kStart,
       {
           {0, E::kShift, 1, kShiftOn},
           {100, E::kShift, 0, {}},
           {200, E::kShift, 1, {}},
           {400, E::kShift, 0, kShiftOff},
       }},
      {"Shift held 300 ms: momentary",
       kStart,
       {{0, E::kShift, 1, kShiftOn}, {300, E::kShift, 0, kShiftOff}}},
      {"Shift released after exactly 250 ms: latched",
       kStart,
       {{0, E::kShift, 1, kShiftOn}, {250, E::kShift, 0, {}}}},
      {"Shift released after 251 ms: momentary",
       kStart,
       {{0, E::kShift, 1, kShiftOn}, {251, E::kShift, 0, kShiftOff}}},
      {"Bank latches the same way, with its LED and nothing passed",
       kStart,
       {
           {0, E::kBank, 1, {led(19, 1)}},
           {100, E::kBank, 0, {}},
           {500, E::kBank, 1, {}},
           {600, E::kBank, 0, {led(19, 0)}},
           {700, E::kBank, 1, {led(19, 1)}},
           {1000, E::kBank, 0, {led(19, 0)}},
       }},
      {"a press of either button restarts the window of both",
       kStart,
       {
           {0, E::kShift, 1, kShiftOn},
           {100, E::kShift, 0, {}},
           {1000, E::kBank, 1, {led(19, 1)}},
           {1050, E::kShift, 1, {}},
           {1100, E::kShift, 0, {}},
           {1300, E::kShift, 1, {}},
           {1500, E::kShift, 0, kShiftOff},
       }},
      {"held across the tick count's wrap",
       0xFFFFFF00u,
       {{0, E::kShift, 1, kShiftOn}, {272, E::kShift, 0, kShiftOff}}},
      {"tapped across the tick count's wrap",
       0xFFFFFFF0u,
       {{0, E::kShift, 1, kShiftOn},
        {96, E::kShift, 0, {}},
        {200, E::kShift, 1, {}},
        {400, E::kShift, 0, kShiftOff}}},
  };
  for (const Timeline& timeline : timelines) {
    run(timeline);
  }
}

// While Stop is held, both edges of Rewind send kZero with value 1, so the host gets no kZero
// release. Off starts in the on state, which is why its first press sends LED 16 the value 0.
// Output sends its LED, finds and presses the remembered channel, and passes its own press last;
// its release is silent.
TEST_F(GlidedeckInput, StopRewindOffAndOutput) {
  const Timeline timelines[] = {
      {"Stop held: Rewind returns to zero, on press and release alike",
       kStart,
       {
           {0, E::kStop, 1, {pass(E::kStop, 1)}},
           {10, E::kRewind, 1, {pass(E::kZero, 1)}},
           {20, E::kRewind, 0, {pass(E::kZero, 1)}},
           {30, E::kStop, 0, {pass(E::kStop, 0)}},
           {40, E::kRewind, 1, {pass(E::kRewind, 1)}},
           {50, E::kRewind, 0, {pass(E::kRewind, 0)}},
       }},
      {"Off toggles on presses: first off, then on",
       kStart,
       {
           {0, E::kOff, 1, {led(16, 0)}},
           {10, E::kOff, 0, {}},
           {20, E::kOff, 1, {led(16, 1)}},
           {30, E::kOff, 0, {}},
       }},
      {"Output switches to master mode and back, selecting the remembered channel",
       kStart,
       {
           {0,
            E::kOutput,
            1,
            {led(17, 1), findElement("MasterSel 1"), pass(masterSelIndex(1), 1),
             pass(E::kOutput, 1)}},
           {10, E::kOutput, 0, {}},
           {20,
            E::kOutput,
            1,
            {led(17, 0), findElement("Select 1"), pass(selectIndex(1), 1), pass(E::kOutput, 1)}},
           {30, E::kOutput, 0, {}},
       }},
  };
  for (const Timeline& timeline : timelines) {
    run(timeline);
  }
}

// Echoed buttons send their LED first and then pass the same value. Left and Right are not passed
// themselves: a press becomes a channel selection, and a release just clears the LED. From the
// fresh selection 1, Left stays at 1 and Right gives 2.
TEST_F(GlidedeckInput, ButtonsWithoutHostLedsAreEchoedAndTheRestPassesUnchanged) {
  const Timeline timelines[] = {
      {"echoed LEDs",
       kStart,
       {
           {0, E::kPunch, 1, {led(6, 1), pass(E::kPunch, 1)}},
           {1, E::kPunch, 0, {led(6, 0), pass(E::kPunch, 0)}},
           {2, E::kOut, 1, {led(7, 1), pass(E::kOut, 1)}},
           {3, E::kMix, 1, {led(12, 1), pass(E::kMix, 1)}},
           {4, E::kEdit, 1, {led(11, 1), pass(E::kEdit, 1)}},
           {5, E::kTrns, 1, {led(10, 1), pass(E::kTrns, 1)}},
           {6, E::kUndo, 1, {led(9, 1), pass(E::kUndo, 1)}},
           {7, E::kFaderTouch, 1, {led(15, 1), pass(E::kFaderTouch, 1)}},
           {8, E::kFaderTouch, 0, {led(15, 0), pass(E::kFaderTouch, 0)}},
       }},
      {"passed as they are",
       kStart,
       {
           {0, E::kPlay, 1, {pass(E::kPlay, 1)}},
           {1, E::kFader, 9000, {pass(E::kFader, 9000)}},
           {2, E::kFootswitch, 1, {pass(E::kFootswitch, 1)}},
           {3, E::kMute, 1, {pass(E::kMute, 1)}},
           {4, selectIndex(3), 1, {pass(selectIndex(3), 1)}},
       }},
      {"Left and Right light their LEDs and step on presses only",
       kStart,
       {
           {0, E::kLeft, 1, {led(20, 1), findElement("Select 1"), pass(selectIndex(1), 1)}},
           {1, E::kLeft, 0, {led(20, 0)}},
           {2, E::kRight, 1, {led(18, 1), findElement("Select 2"), pass(selectIndex(2), 1)}},
           {3, E::kRight, 0, {led(18, 0)}},
       }},
  };
  for (const Timeline& timeline : timelines) {
    run(timeline);
  }
}

TEST_F(GlidedeckInput, BeforeAttachTheHandlersDoNothingAndChangeNoState) {
  createUnattached();
  at(kStart);
  input(E::kShift, 1);
  input(E::kBank, 1);
  input(E::kStop, 1);
  input(E::kOff, 1);
  input(E::kOutput, 1);
  input(E::kRight, 1);
  output("Select 5 LED", 1);
  output("MasterSel 9 LED", 1);
  idle();
  // Nothing was taken from the log in between, so this one check covers the whole sequence of
  // inputs, outputs and idle.
  EXPECT_EQ(log->calls(), Calls{});

  const Steinberg::GlidedeckState& state = Steinberg::glidedeckState();
  // A value-initialised state supplies the expected defaults, so the comparison follows any change
  // to them. A new state field needs its own line below.
  const Steinberg::GlidedeckState fresh{};
  EXPECT_EQ(state.trackSelection, fresh.trackSelection);
  EXPECT_EQ(state.masterSelection, fresh.masterSelection);
  EXPECT_EQ(state.masterMode, fresh.masterMode);
  EXPECT_EQ(state.shiftHeld, fresh.shiftHeld);
  EXPECT_EQ(state.bankHeld, fresh.bankHeld);
  EXPECT_EQ(state.stopHeld, fresh.stopHeld);
  EXPECT_EQ(state.pressTime, fresh.pressTime);
  EXPECT_EQ(state.lastModeMessage, fresh.lastModeMessage);
  EXPECT_EQ(state.offState, fresh.offState);
}

}  // namespace
