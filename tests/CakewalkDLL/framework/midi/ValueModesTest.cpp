// The listener's value modes: how a message value becomes the current value,
// how it is delivered by value type, soft pickup and following the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "AcceleratedTimingRestart.h"
#include "ManualClock.h"
#include "midi/MidiMsg.h"
#include "midi/MidiMsgListener.h"
#include "TestDevice.h"

namespace {

using Calls = std::vector<std::string>;

// Records what the value modes deliver; type, range and results are set by
// the test.
class ModeListener final : public CMidiMsgListener {
public:
    // The defaults give an integer listener over 0..127, the span of a 7-bit controller. A test
    // that names just the mode therefore gets neither float nor bool delivery, and OnMsgValue is
    // the one call it sees.
    explicit ModeListener(int mode, int type = kIntValue, int low = 0, int high = 127)
        : CMidiMsgListener(mode), valueType(type), valueMin(low), valueMax(high)
    {
    }

    // Records the delivered number in the call list, so a test can compare order and value in one
    // step. What it returns becomes the result of OnMidiMsg when nothing before it failed.
    HRESULT OnMsgValue(CMidiMsg*, int value) override
    {
        calls.push_back("OnMsgValue " + std::to_string(value));
        return msgValueResult;
    }
    HRESULT SetBool(CMidiMsg*, BOOL on) override
    {
        calls.push_back(on ? "SetBool 1" : "SetBool 0");
        return boolResult;
    }
    // The call list gets the bare name and the position goes to floats, because a float is
    // compared with a tolerance and cannot be matched as text.
    HRESULT SetFloat(CMidiMsg*, float position) override
    {
        calls.push_back("SetFloat");
        floats.push_back(position);
        return floatResult;
    }
    // The base class asks these three for the type and range while it handles an input, so a test
    // steers the clamping, scaling and delivery through the fields behind them.
    int GetValueType() override { return valueType; }
    int GetValueMin() override { return valueMin; }
    int GetValueMax() override { return valueMax; }

    int valueType, valueMin, valueMax;
    // Results the recording overrides hand back. A failure code in the first two ends the delivery
    // before OnMsgValue, while S_FALSE counts as success and lets it go on.
    HRESULT boolResult = S_OK, floatResult = S_OK, msgValueResult = S_OK;
    Calls calls;
    std::vector<float> floats;
};

// A listener with nothing overridden: the base class's delivery defaults.
class PlainListener final : public CMidiMsgListener {
public:
    // Takes the mode and nothing else. Value type, range and delivery results all come from the
    // base class.
    explicit PlainListener(int mode) : CMidiMsgListener(mode) {}
};

// Each test starts with clean device state and fresh timing, then feeds values straight into a
// listener's OnMidiMsg. No surface or host is set up, and the messages are built with a null
// owner.
class ValueModesTest : public ::testing::Test {
protected:
    // Automation and the accelerated timing live outside the listeners and would carry over from
    // one test to the next. Without the restart, the first accelerated input of a test could be
    // measured against the last step of an earlier one.
    void SetUp() override
    {
        TestDeviceState().Reset();
        RestartAcceleratedTiming();
        cc.SetType(CMidiMsg::kController);
        bend.SetType(CMidiMsg::kPitchBend);
    }

    // Time moves only when a test advances it, so the gaps between accelerated inputs are exact to
    // the millisecond.
    CManualClock clock;
    CMidiMsg cc{nullptr};    // 7-bit, maximum 127
    CMidiMsg bend{nullptr};  // 14-bit, maximum 16383
};

// One relative input: the mode, the maximum that sets the width of the encoding, the value before,
// the raw input and the value after.
struct StepCase {
    int mode;
    DWORD maximum;
    int start;
    DWORD input;
    int expected;
};

std::string Describe(const StepCase& c)
{
    return "mode " + std::to_string(c.mode) + " max " + std::to_string(c.maximum) + " from " + std::to_string(c.start)
           + " input " + std::to_string(c.input);
}

}  // namespace

// In 7 bits the sign bit of mode 2 is 64: 70 is 64 + 6 and goes up 6, while 10 lacks the bit and
// goes down 10, to 54. In 14 bits the sign bit is 8192, so 8193 goes up 1. Mode 3 reads the upper
// half of the width as negative: 127 is 127 - 128 = -1, and 64 is -64.
TEST_F(ValueModesTest, RelativeModesStepByTheirEncoding)
{
    const StepCase cases[] = {
        // Sign and magnitude: sign bit set means up.
        {2, 127, 64, 65, 65},
        {2, 127, 64, 1, 63},
        {2, 127, 64, 0, 64},
        {2, 127, 64, 64, 64},
        {2, 127, 64, 70, 70},
        {2, 127, 64, 10, 54},
        {2, 16383, 64, 8193, 65},
        {2, 16383, 64, 1, 63},
        {2, 16383, 64, 64, 0},  // 64 is a magnitude in 14 bits: down 64
        // Two's complement in the message's width.
        {3, 127, 64, 1, 65},
        {3, 127, 64, 127, 63},
        {3, 127, 64, 64, 0},
        {3, 127, 64, 63, 127},
        {3, 16383, 64, 16383, 63},
        {3, 16383, 64, 8191, 127},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(Describe(c));
        ModeListener listener(c.mode);
        // Set before the input because a relative step is added to whatever value is current.
        listener.SetCurrentValue(c.start);
        // The 7-bit message is passed even in the 14-bit rows. The width is taken from the maximum
        // given with the input, not from the message's type.
        EXPECT_EQ(S_OK, listener.OnMidiMsg(&cc, c.input, c.maximum));
        EXPECT_EQ(c.expected, listener.GetCurrentValue());
        EXPECT_EQ(Calls{"OnMsgValue " + std::to_string(c.expected)}, listener.calls);
    }
}

// The sum is cut to the listener's own range, not to that of the message. In 0..127, 126 + 6 = 132
// becomes 127; in 10..20, 12 - 5 = 7 becomes 10; in -5..5, a step of -64 from 0 ends at -5.
TEST_F(ValueModesTest, RelativeModesClampToTheListenersRange)
{
    struct Case {
        int mode;
        int low, high, start;
        DWORD input;
        int expected;
    };
    const Case cases[] = {
        {2, 0, 127, 126, 70, 127}, {2, 0, 127, 3, 10, 0},    {3, 0, 127, 120, 20, 127},
        {3, 0, 127, 0, 127, 0},    {2, 10, 20, 19, 70, 20},  {2, 10, 20, 12, 5, 10},
        {3, -5, 5, 0, 64, -5},     {1, 0, 127, 125, 1, 127}, {1, 0, 127, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " range " + std::to_string(c.low) + ".."
                     + std::to_string(c.high) + " from " + std::to_string(c.start) + " input "
                     + std::to_string(c.input));
        ModeListener listener(c.mode, ModeListener::kIntValue, c.low, c.high);
        // These entries serve the two step table rows, where 125 + 5 ends at 127 and 2 - 5 ends at
        // 0. The inputs of the other rows match neither entry.
        listener.AddStep(1, 5);
        listener.AddStep(2, -5);
        listener.SetCurrentValue(c.start);
        listener.OnMidiMsg(&cc, c.input, 127);
        EXPECT_EQ(c.expected, listener.GetCurrentValue());
    }
}

// From 40 the inputs run 40 + 3 = 43, 43 - 2 = 41, no entry so still 41, then 41 + 3 = 44. The
// last sum would be 91 if the later step of 50 had replaced the first one.
TEST_F(ValueModesTest, StepTableAddsTheStepOfItsEntry)
{
    ModeListener listener(CMidiMsgListener::kStepTable);
    listener.AddStep(1, 3);
    listener.AddStep(127, -2);
    listener.AddStep(1, 50);  // the first entry stays
    listener.SetCurrentValue(40);
    const struct {
        DWORD input;
        int expected;
    } inputs[] = {{1, 43}, {127, 41}, {5, 41}, {1, 44}};
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.input);
        // Emptied for each input so that the comparison below sees the delivery of this input
        // alone.
        listener.calls.clear();
        EXPECT_EQ(S_OK, listener.OnMidiMsg(&cc, in.input, 127));
        EXPECT_EQ(in.expected, listener.GetCurrentValue());
        // An input without an entry delivers the unchanged value again.
        EXPECT_EQ(Calls{"OnMsgValue " + std::to_string(in.expected)}, listener.calls);
    }
}

// The time since the last step sets the size of the next: 25 ms gives 1, 15 ms gives 2 and 5 ms
// gives 4. So 101 goes to 105, 107 and 108 after gaps of 5, 15 and 25 ms. A reversal less than 50
// ms after the last step is ignored. Here the sign bit means down, the opposite of sign and
// magnitude.
TEST_F(ValueModesTest, AcceleratedStepGrowsWithTheSpeedOfTurning)
{
    struct Input {
        DWORD afterMs;  // since the previous input
        DWORD value;
        int expected;
    };
    struct Case {
        const char* name;
        DWORD maximum;
        std::vector<Input> inputs;
    };
    // An ignored reversal does not restart the guard: up at 30 ms is dropped, but up at 60 ms
    // steps, since the last real step was at 0. In the last row the step at 40 ms does restart it,
    // so up at 80 ms is still too early. The row with 49 and then 1 ms fixes the limit: at exactly
    // 50 ms the reversal counts.
    const Case cases[] = {
        {"down 25 ms apart", 16383, {{0, 8193, 99}, {25, 8193, 98}, {25, 8193, 97}}},
        {"down 15 ms apart", 16383, {{0, 8193, 99}, {15, 8193, 97}, {15, 8193, 95}}},
        {"down 5 ms apart", 16383, {{0, 8193, 99}, {5, 8193, 95}, {5, 8193, 91}}},
        {"up 5, 15, 25 ms apart", 16383, {{0, 1, 101}, {5, 1, 105}, {15, 1, 107}, {25, 1, 108}}},
        {"7-bit: 64 is down, 1 is up", 127, {{0, 64, 99}, {100, 1, 100}}},
        {"up 30 ms after down is ignored", 16383, {{0, 8193, 99}, {30, 1, 99}, {30, 1, 100}}},
        {"up 60 ms after down steps", 16383, {{0, 8193, 99}, {60, 1, 100}}},
        {"down 49 ms after up is ignored", 16383, {{0, 1, 101}, {49, 8193, 101}, {1, 8193, 100}}},
        {"the guard runs from the last step", 16383, {{0, 8193, 99}, {40, 8193, 98}, {40, 1, 98}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new listener does not bring new timing. The pause puts the last step of the previous
        // case far enough back that the first input here moves by 1 in either direction.
        clock.Advance(1000);
        ModeListener listener(CMidiMsgListener::kAccelerated);
        listener.SetCurrentValue(100);
        for (const Input& in : c.inputs) {
            SCOPED_TRACE("after " + std::to_string(in.afterMs) + " ms, value " + std::to_string(in.value));
            clock.Advance(in.afterMs);
            listener.calls.clear();
            EXPECT_EQ(S_OK, listener.OnMidiMsg(&bend, in.value, c.maximum));
            EXPECT_EQ(in.expected, listener.GetCurrentValue());
            // An ignored reversal is still delivered.
            EXPECT_EQ(Calls{"OnMsgValue " + std::to_string(in.expected)}, listener.calls);
        }
    }
}

// The second listener's very first input comes 5 ms after the first listener's step and already
// moves by 4, from 50 to 46. With timing of its own it would have moved by 1, to 49.
TEST_F(ValueModesTest, AcceleratedTimingIsSharedByEveryListenerInTheProcess)
{
    ModeListener first(CMidiMsgListener::kAccelerated), second(CMidiMsgListener::kAccelerated);
    first.SetCurrentValue(50);
    second.SetCurrentValue(50);
    first.OnMidiMsg(&bend, 8193, 16383);
    clock.Advance(5);
    second.OnMidiMsg(&bend, 8193, 16383);
    EXPECT_EQ(46, second.GetCurrentValue());
    clock.Advance(20);
    // The first listener stays at the 49 its own step down left it at, because this step up falls
    // inside the reversal guard.
    first.OnMidiMsg(&bend, 1, 16383);  // within 50 ms of the second's step down
    EXPECT_EQ(49, first.GetCurrentValue());
}

// The first step goes from 8 to 9. The second, 5 ms later, is worth 4 and would reach 13, so it
// stops at the top of the range.
TEST_F(ValueModesTest, AcceleratedStepsClampToTheRange)
{
    ModeListener listener(CMidiMsgListener::kAccelerated, ModeListener::kIntValue, 0, 10);
    listener.SetCurrentValue(8);
    listener.OnMidiMsg(&bend, 1, 16383);
    clock.Advance(5);
    listener.OnMidiMsg(&bend, 1, 16383);
    EXPECT_EQ(10, listener.GetCurrentValue());
}

// Toggle flips between 0 and 1 when the input equals the toggle value and drops other inputs with
// S_FALSE, which is why a button's release value of 0 changes nothing. On/off drops an input that
// is neither of its two values, such as 5, but takes a repeated 0 again and delivers it again.
TEST_F(ValueModesTest, ToggleAndOnOffModes)
{
    struct Case {
        const char* name;
        int mode;
        std::vector<DWORD> inputs;
        std::vector<HRESULT> results;
        std::vector<int> values;
    };
    const Case cases[] = {
        {"toggle on 1", CMidiMsgListener::kToggle, {1, 0, 1, 1}, {S_OK, S_FALSE, S_OK, S_OK}, {1, 1, 0, 1}},
        {"on 1, off 0", CMidiMsgListener::kOnOff, {1, 5, 0, 0, 1}, {S_OK, S_FALSE, S_OK, S_OK, S_OK}, {1, 1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModeListener listener(c.mode);
        // Both settings are made on both listeners; the mode decides which of them is used.
        listener.SetToggleValue(1);
        listener.SetOnOffValues(1, 0);
        for (size_t i = 0; i < c.inputs.size(); ++i) {
            SCOPED_TRACE("input " + std::to_string(c.inputs[i]));
            listener.calls.clear();
            EXPECT_EQ(c.results[i], listener.OnMidiMsg(&cc, c.inputs[i], 127));
            EXPECT_EQ(c.values[i], listener.GetCurrentValue());
            // S_FALSE is the sign of a dropped input, so the expected call list is empty exactly
            // in those places.
            const Calls expected = c.results[i] == S_OK ? Calls{"OnMsgValue " + std::to_string(c.values[i])} : Calls{};
            EXPECT_EQ(expected, listener.calls) << "a dropped input is not delivered";
        }
    }
}

// The value is neither clamped nor scaled: 16383 is kept although the listener's range ends at 127
// and the maximum passed is 127.
TEST_F(ValueModesTest, AbsoluteModeTakesTheValueAsItIs)
{
    ModeListener listener(CMidiMsgListener::kAbsolute);
    const DWORD inputs[] = {0, 127, 5, 16383};
    for (DWORD v : inputs) {
        EXPECT_EQ(S_OK, listener.OnMidiMsg(&cc, v, 127));
        EXPECT_EQ(static_cast<int>(v), listener.GetCurrentValue());
    }
}

// An input is accepted once the move from the last position to the new one reaches or passes the
// current value. From 10, a move to 30 stays below 64 and is dropped, while 30 to 70 passes it.
// After that the control is in charge, so 20 is taken at once. A dropped input still updates the
// last position but leaves the value alone.
TEST_F(ValueModesTest, SoftPickupWaitsUntilTheControlMeetsOrCrossesTheValue)
{
    struct Case {
        const char* name;
        DWORD lastPosition;
        std::vector<DWORD> inputs;
        std::vector<HRESULT> results;
        std::vector<int> values;
    };
    // The current value is 64 throughout; the first input only records where
    // the control is.
    const Case cases[] = {
        {"from below", 10, {30, 70, 20}, {S_FALSE, S_OK, S_OK}, {64, 70, 20}},
        {"from above", 100, {80, 50, 90}, {S_FALSE, S_OK, S_OK}, {64, 50, 90}},
        {"meets it from below", 10, {63, 64, 65}, {S_FALSE, S_OK, S_OK}, {64, 64, 65}},
        {"meets it from above", 100, {64}, {S_OK}, {64}},
        {"crossed in one move", 0, {127}, {S_OK}, {127}},
        {"stays below", 10, {20, 40, 63, 0}, {S_FALSE, S_FALSE, S_FALSE, S_FALSE}, {64, 64, 64, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModeListener listener(CMidiMsgListener::kAbsolute);
        listener.SetSoftPickup(TRUE);
        listener.SetCurrentValue(64);
        // With no earlier position there is no telling from which side the control comes, so this
        // input is dropped whatever its value.
        EXPECT_EQ(S_FALSE, listener.OnMidiMsg(&cc, c.lastPosition, 127)) << "no last position yet";
        for (size_t i = 0; i < c.inputs.size(); ++i) {
            SCOPED_TRACE("input " + std::to_string(c.inputs[i]));
            EXPECT_EQ(c.results[i], listener.OnMidiMsg(&cc, c.inputs[i], 127));
            EXPECT_EQ(c.values[i], listener.GetCurrentValue());
        }
        // Every accepted input is delivered, no dropped one.
        EXPECT_EQ(std::count(c.results.begin(), c.results.end(), S_OK),
                  static_cast<std::ptrdiff_t>(listener.calls.size()));
    }
}

// Pickup is a state that can return: once met it stays met until the host sets a value that
// differs from where the control stands.
TEST_F(ValueModesTest, HostMovingAwayFromTheControlArmsSoftPickupAgain)
{
    ModeListener listener(CMidiMsgListener::kAbsolute);
    listener.SetSoftPickup(TRUE);
    listener.SetCurrentValue(64);
    // The first input records the position and is dropped; the second, at the same 64, meets the
    // value and completes the pickup.
    listener.OnMidiMsg(&cc, 64, 127);
    listener.OnMidiMsg(&cc, 64, 127);
    ASSERT_FALSE(listener.IsPickupPending());

    // The host shows the value where the control is: it keeps following.
    listener.SyncFromHost(64.0f / 127.0f, &cc);
    EXPECT_FALSE(listener.IsPickupPending());
    EXPECT_EQ(S_OK, listener.OnMidiMsg(&cc, 70, 127));

    // The host moves to 25 (0.2 of 127): the control at 70 must come down to it.
    listener.SyncFromHost(0.2f, &cc);
    // 0.2 * 127 is 25.4, which rounds to 25.
    EXPECT_EQ(25, listener.GetCurrentValue());
    EXPECT_TRUE(listener.IsPickupPending());
    // Both 60 and 26 are still above 25, so the control has not reached the host's value. The move
    // from 26 to 20 passes it, and the value jumps to 20, the control's position, not to 25.
    EXPECT_EQ(S_FALSE, listener.OnMidiMsg(&cc, 60, 127));
    EXPECT_EQ(S_FALSE, listener.OnMidiMsg(&cc, 26, 127));
    EXPECT_EQ(S_OK, listener.OnMidiMsg(&cc, 20, 127));
    EXPECT_EQ(20, listener.GetCurrentValue());
    EXPECT_FALSE(listener.IsPickupPending());
}

// Absolute, toggle and on/off scale by the message's maximum and round to the nearest: 0.1 * 127 =
// 12.7 gives 13, and 0.5 * 16383 = 8191.5 gives 8192. Step table and the two relative encodings
// follow the host only with automation on, and then scale into the listener's range: 10 + 0.5 * 10
// = 15. Accelerated uses the listener's range with automation on or off.
TEST_F(ValueModesTest, SyncFromHostScalesByModeAndAutomation)
{
    // Comparisons with NaN are false, so a plain check against both ends would let it through. The
    // rows using it expect the low end of the range.
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int mode;
        BYTE automation;
        int low, high;
        bool fourteenBit;
        float position;
        int expected;  // the current value starts at 7
    };
    const Case cases[] = {
        {"absolute, 7-bit", 0, 0, 0, 127, false, 0.5f, 64},
        {"absolute, 14-bit", 0, 0, 0, 127, true, 0.5f, 8192},
        {"absolute, rounds down", 0, 0, 0, 127, false, 0.1f, 13},
        {"absolute, top", 0, 0, 0, 127, false, 1.0f, 127},
        {"toggle", 5, 0, 0, 1, false, 1.0f, 127},
        {"on/off", 6, 1, 0, 1, false, 0.0f, 0},
        {"step table, automation off", 1, 0, 0, 127, false, 0.5f, 7},
        {"sign and magnitude, automation off", 2, 0, 0, 127, false, 0.5f, 7},
        {"two's complement, automation off", 3, 0, 0, 127, false, 0.5f, 7},
        {"step table, automation on", 1, 1, 0, 127, false, 0.5f, 64},
        {"sign and magnitude, automation on", 2, 1, 10, 20, true, 0.5f, 15},
        {"two's complement, automation on", 3, 1, -10, 10, false, 0.25f, -5},
        {"accelerated, automation off", 4, 0, 0, 100, true, 0.333f, 33},
        {"accelerated, automation on", 4, 1, 20, 30, false, 1.0f, 30},
        // A host value a hair outside 0..1, or no number at all, counts as the
        // nearest end, as when a value is sent.
        {"absolute, 14-bit, a hair above 1", 0, 0, 0, 127, true, 1.00004f, 16383},
        {"absolute, 7-bit, above 1", 0, 0, 0, 127, false, 1.01f, 127},
        {"absolute, below 0", 0, 0, 0, 127, false, -0.5f, 0},
        {"absolute, not a number", 0, 0, 0, 127, false, kNaN, 0},
        {"accelerated, above 1", 4, 0, 20, 30, false, 1.5f, 30},
        {"sign and magnitude with automation, not a number", 2, 1, 10, 20, false, kNaN, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDeviceState().automationEnabled = c.automation;
        ModeListener listener(c.mode, ModeListener::kIntValue, c.low, c.high);
        // In the table 7 is expected only where the host is not followed, so an unchanged value
        // cannot be mistaken for a scaled one.
        listener.SetCurrentValue(7);
        // The message is passed for its maximum: 16383 for the pitch bend, 127 for the controller.
        listener.SyncFromHost(c.position, c.fourteenBit ? &bend : &cc);
        EXPECT_EQ(c.expected, listener.GetCurrentValue());
        EXPECT_TRUE(listener.calls.empty()) << "following the host delivers nothing";
    }
}

// After the host showed a value a hair above 1, soft pickup is met where the
// control can go: at the top.
TEST_F(ValueModesTest, SoftPickupIsMetAtTheTopAfterAHostValueAboveOne)
{
    // Unclamped, 1.00004 * 16383 is about 16383.66 and would round to 16384. The control ends at
    // 16383 and could then never meet the value, leaving pickup pending for good.
    ModeListener listener(CMidiMsgListener::kAbsolute);
    listener.SetSoftPickup(TRUE);
    listener.SyncFromHost(1.00004f, &bend);
    EXPECT_EQ(S_FALSE, listener.OnMidiMsg(&bend, 16383, 16383)) << "the first input records where the control is";
    EXPECT_EQ(S_OK, listener.OnMidiMsg(&bend, 16383, 16383));
    EXPECT_EQ(16383, listener.GetCurrentValue());
}

// Without a message there is no maximum to scale by, so a null message is accepted and leaves the
// value as it was.
TEST_F(ValueModesTest, SyncFromHostWithoutMessageKeepsTheValue)
{
    ModeListener listener(CMidiMsgListener::kAbsolute);
    listener.SetCurrentValue(30);
    listener.SyncFromHost(0.9f, nullptr);
    EXPECT_EQ(30, listener.GetCurrentValue());
}

// For a float listener SetFloat comes first and OnMsgValue second. Absolute, toggle and on/off
// give value / maximum, as in 32 / 127. The relative modes and accelerated give the place in the
// listener's range 10..50: 21 is (21 - 10) / 40. With automation off, step table and the two
// relative encodings skip SetFloat. A bool listener is on for a nonzero value; other types get
// OnMsgValue alone.
TEST_F(ValueModesTest, DeliveryFollowsTheValueType)
{
    struct Case {
        const char* name;
        int mode;
        int type;
        BYTE automation;
        DWORD input;
        Calls calls;
        float position;  // checked when SetFloat is called
    };
    const Case cases[] = {
        {"float, absolute", 0, 0, 0, 32, {"SetFloat", "OnMsgValue 32"}, 32.0f / 127.0f},
        {"float, toggle from 20", 5, 0, 0, 1, {"SetFloat", "OnMsgValue 0"}, 0.0f},
        {"float, on/off", 6, 0, 0, 1, {"SetFloat", "OnMsgValue 1"}, 1.0f / 127.0f},
        {"float, step table, automation off", 1, 0, 0, 1, {"OnMsgValue 30"}, 0},
        {"float, sign and magnitude, automation off", 2, 0, 0, 65, {"OnMsgValue 21"}, 0},
        {"float, two's complement, automation off", 3, 0, 0, 1, {"OnMsgValue 21"}, 0},
        {"float, step table, automation on", 1, 0, 1, 1, {"SetFloat", "OnMsgValue 30"}, 20.0f / 40.0f},
        {"float, sign and magnitude, automation on", 2, 0, 1, 65, {"SetFloat", "OnMsgValue 21"}, 11.0f / 40.0f},
        {"float, two's complement, automation on", 3, 0, 1, 127, {"SetFloat", "OnMsgValue 19"}, 9.0f / 40.0f},
        {"float, accelerated, automation off", 4, 0, 0, 1, {"SetFloat", "OnMsgValue 21"}, 11.0f / 40.0f},
        {"float, accelerated, automation on", 4, 0, 1, 1, {"SetFloat", "OnMsgValue 21"}, 11.0f / 40.0f},
        {"bool, on", 0, 1, 0, 3, {"SetBool 1", "OnMsgValue 3"}, 0},
        {"bool, off", 0, 1, 0, 0, {"SetBool 0", "OnMsgValue 0"}, 0},
        {"integer", 0, 2, 1, 99, {"OnMsgValue 99"}, 0},
        {"other type", 0, 7, 1, 99, {"OnMsgValue 99"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the accelerated rows at a step of 1, from 20 to 21, however recently an earlier
        // row stepped.
        clock.Advance(1000);
        TestDeviceState().automationEnabled = c.automation;
        ModeListener listener(c.mode, c.type, 10, 50);
        listener.AddStep(1, 10);
        listener.SetToggleValue(1);
        listener.SetOnOffValues(1, 0);
        // 20 lies inside the range, so no row is clamped. Being nonzero, it also makes the toggle
        // row flip to 0.
        listener.SetCurrentValue(20);
        EXPECT_EQ(S_OK, listener.OnMidiMsg(&cc, c.input, 127));
        EXPECT_EQ(c.calls, listener.calls);
        // Rows that expect no SetFloat have no position to compare. A missing SetFloat in the
        // other rows has already failed the comparison of the calls.
        if (!listener.floats.empty()) {
            EXPECT_FLOAT_EQ(c.position, listener.floats[0]);
        }
    }
}

// A failure from SetBool or SetFloat becomes the result of OnMidiMsg, and OnMsgValue is not
// called.
TEST_F(ValueModesTest, FailedBoolOrFloatIsReturnedAndStopsDelivery)
{
    struct Case {
        int type;
        Calls calls;
    };
    const Case cases[] = {{ModeListener::kBoolValue, {"SetBool 1"}}, {ModeListener::kFloatValue, {"SetFloat"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ModeListener listener(CMidiMsgListener::kAbsolute, c.type);
        listener.boolResult = E_FAIL;
        listener.floatResult = E_FAIL;
        EXPECT_EQ(E_FAIL, listener.OnMidiMsg(&cc, 5, 127));
        EXPECT_EQ(c.calls, listener.calls);
    }

    ModeListener succeeding(CMidiMsgListener::kAbsolute, ModeListener::kBoolValue);
    // S_FALSE is a success code, so delivery continues and the later result from OnMsgValue
    // replaces it.
    succeeding.boolResult = S_FALSE;
    succeeding.msgValueResult = E_INVALIDARG;
    EXPECT_EQ(E_INVALIDARG, succeeding.OnMidiMsg(&cc, 5, 127)) << "OnMsgValue gives the result";
}

// The value is stored before it is delivered, so the listener holds 5 even though delivery answers
// with a failure.
TEST_F(ValueModesTest, BaseDeliveryAnswersNotImplemented)
{
    PlainListener listener(CMidiMsgListener::kAbsolute);
    EXPECT_EQ(E_NOTIMPL, listener.OnMidiMsg(&cc, 5, 127));
    EXPECT_EQ(5, listener.GetCurrentValue());
    EXPECT_EQ(0, listener.GetValueType());
    EXPECT_EQ(0, listener.GetValueMin());
    EXPECT_EQ(127, listener.GetValueMax());
}

// Both listeners would divide by zero when working out the position: the first has a range of
// 5..5, the second an input whose maximum is 0. Each still gets its SetFloat, with 0.
TEST_F(ValueModesTest, DegenerateRangesDeliverPositionZero)
{
    // Needed for the first listener, since sign and magnitude calls SetFloat only with automation
    // on.
    TestDeviceState().automationEnabled = 1;
    ModeListener empty(CMidiMsgListener::kSignMagnitude, ModeListener::kFloatValue, 5, 5);
    empty.OnMidiMsg(&cc, 65, 127);
    ModeListener text(CMidiMsgListener::kAbsolute, ModeListener::kFloatValue);
    text.OnMidiMsg(&cc, 0, 0);
    // The counts are asserted first because indexing an empty vector below would be undefined.
    ASSERT_EQ(1u, empty.floats.size());
    ASSERT_EQ(1u, text.floats.size());
    EXPECT_EQ(0.0f, empty.floats[0]);
    EXPECT_EQ(0.0f, text.floats[0]);
}

// SyncFromBool reduces a nonzero argument to 1, stores it and returns it. SetCurrentValue does not
// clamp, so -3 stays although the range starts at 0.
TEST_F(ValueModesTest, SyncFromBoolAndSetCurrentValue)
{
    ModeListener listener(CMidiMsgListener::kToggle);
    EXPECT_EQ(1, listener.SyncFromBool(7));
    EXPECT_EQ(1, listener.GetCurrentValue());
    EXPECT_EQ(0, listener.SyncFromBool(FALSE));
    listener.SetCurrentValue(-3);
    EXPECT_EQ(-3, listener.GetCurrentValue());
    listener.SetToggleValue(9);
    // The mode can change on a live listener. The input 9 equals the toggle value, yet it is now
    // taken as the value itself instead of flipping anything.
    listener.SetMode(CMidiMsgListener::kAbsolute);
    EXPECT_EQ(S_OK, listener.OnMidiMsg(&cc, 9, 127));
    EXPECT_EQ(9, listener.GetCurrentValue());
}

// A key matches when the message is the same object and the value is equal or the key holds
// 0xFFFFFFFF, which stands for any value. A key value of 0 is an ordinary value and matches 0.
TEST(BindingKeyTest, MatchesItsMessageWithItsValueOrAny)
{
    CMidiMsg a(nullptr), b(nullptr);
    // A default key has the any-value mark but no message. The last row of the table shows that
    // such a key does not match a real message, so the mark never makes up for a missing message.
    const CBindingKey blank;
    EXPECT_EQ(nullptr, blank.msg);
    EXPECT_EQ(0xFFFFFFFFu, blank.value);

    struct Case {
        CBindingKey key;
        const CMidiMsg* msg;
        DWORD value;
        bool matches;
    };
    const Case cases[] = {
        {{&a, 0xFFFFFFFF}, &a, 0, true},  {{&a, 0xFFFFFFFF}, &a, 127, true},
        {{&a, 0xFFFFFFFF}, &b, 0, false}, {{&a, 5}, &a, 5, true},
        {{&a, 5}, &a, 6, false},          {{&a, 5}, &b, 5, false},
        {{&a, 0}, &a, 0, true},           {{nullptr, 0xFFFFFFFF}, &a, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.matches, c.key.Matches(c.msg, c.value));
    }
}
