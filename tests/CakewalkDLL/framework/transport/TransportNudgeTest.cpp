// One nudge of the host's current time, per time format: the time the host
// gives, moved by the step, is what the transport sets.
#include <cinttypes>
#include <cstdio>
#include <limits>

#include "TransportTestSupport.h"

namespace {

// The structure is zeroed before its fields are set, here and in the helpers below, so bytes a
// format does not use compare equal.
HostTime Real(double value)
{
    HostTime time{};
    time.format = kTimeFormatDouble;
    time.asDouble = value;
    return time;
}

// The format is a parameter because both 64-bit formats keep their value in the same field. The
// format without a rule is built here too.
HostTime Wide(int64_t value, uint32_t format = kTimeFormatInt64)
{
    HostTime time{};
    time.format = format;
    time.asInt64 = value;
    return time;
}

HostTime Narrow(int32_t value)
{
    // A 32-bit value fills half of the eight bytes that are compared; the other half stays zero
    // from the initialisation.
    HostTime time{};
    time.format = kTimeFormatInt32;
    time.asInt32 = value;
    return time;
}

// Format 6: the value at offset 12; offsets 8 to 11 are the host's.
HostTime Frames(int32_t value, uint32_t hostOwned = 0)
{
    HostTime time{};
    time.format = kTimeFormatFrames;
    time.frames.hostOwned = hostOwned;
    time.frames.value = value;
    return time;
}

// The format and the eight value bytes, which is what the host reads.
std::string Describe(const HostTime& time)
{
    char text[64];
    uint64_t raw;
    // The value is copied as raw bytes, so one comparison serves every format. For format 6 it
    // also covers offsets 8 to 11, so a nudge that overwrote the host's bytes would show up.
    std::memcpy(&raw, reinterpret_cast<const BYTE*>(&time) + 8, sizeof raw);
    std::snprintf(text, sizeof text, "format %u, value %016" PRIx64, static_cast<unsigned>(time.format), raw);
    return text;
}

// Used one below the top with a step of 5, where a plain addition would overflow. The result has
// to stop at the limit.
const int64_t kMaxInt64 = std::numeric_limits<int64_t>::max();
const int32_t kMaxInt32 = std::numeric_limits<int32_t>::max();
const uint32_t kHostBytes = 0xAABBCCDD;
const uint32_t kUnknownFormat = 7;

struct NudgeCase {
    const char* name;
    HostTime now;  // what the host holds
    HostTime step;
    BOOL backward;
    HostTime expected;  // what the transport sets
};

// Plain numbers move by the step and are held between zero and the top of their type: 100 back 480
// gives 0. A measure step lands on a measure start. Going back from inside a measure, the first
// step only reaches its own start, so 5:3:0 gives 5:1:0 while 5:1:0 gives 4:1:0. Beats back follow
// the same rule, as 2:3:50 gives 2:3:0. Ticks never carry into the beat: 10 back 20 stops at 0,
// and 32760 forward 20 stops at 32767.
const NudgeCase kNudges[] = {
    {"real forward", Real(10.5), Real(2.25), FALSE, Real(12.75)},
    {"real back", Real(5.0), Real(2.0), TRUE, Real(3.0)},
    {"real back below zero", Real(1.0), Real(2.5), TRUE, Real(0.0)},
    {"64-bit forward", Wide(1000), Wide(480), FALSE, Wide(1480)},
    {"64-bit back below zero", Wide(100), Wide(480), TRUE, Wide(0)},
    {"64-bit forward past the top", Wide(kMaxInt64 - 1), Wide(5), FALSE, Wide(kMaxInt64)},
    {"second 64-bit format back", Wide(1000, kTimeFormatInt64Alt), Wide(480, kTimeFormatInt64Alt), TRUE,
     Wide(520, kTimeFormatInt64Alt)},
    {"second 64-bit format below zero", Wide(10, kTimeFormatInt64Alt), Wide(480, kTimeFormatInt64Alt), TRUE,
     Wide(0, kTimeFormatInt64Alt)},
    {"32-bit forward", Narrow(100), Narrow(50), FALSE, Narrow(150)},
    {"32-bit back below zero", Narrow(10), Narrow(50), TRUE, Narrow(0)},
    {"32-bit forward past the top", Narrow(kMaxInt32 - 1), Narrow(5), FALSE, Narrow(kMaxInt32)},
    {"frames back, the host's bytes kept", Frames(30, kHostBytes), Frames(10), TRUE, Frames(20, kHostBytes)},
    {"frames back below zero", Frames(5, kHostBytes), Frames(10), TRUE, Frames(0, kHostBytes)},
    {"frames forward", Frames(5, kHostBytes), Frames(10), FALSE, Frames(15, kHostBytes)},
    // Measure, beat and tick.
    {"measure forward from inside a measure", Mbt(2, 3, 100), Mbt(1, 0, 0), FALSE, Mbt(3, 1, 0)},
    {"measure forward from a measure start", Mbt(1, 1, 0), Mbt(1, 0, 0), FALSE, Mbt(2, 1, 0)},
    {"two measures forward", Mbt(4, 2, 0), Mbt(2, 0, 0), FALSE, Mbt(6, 1, 0)},
    {"beat forward", Mbt(2, 3, 100), Mbt(0, 1, 0), FALSE, Mbt(2, 4, 0)},
    {"tick forward", Mbt(2, 3, 100), Mbt(0, 0, 20), FALSE, Mbt(2, 3, 120)},
    {"tick forward stops at the top", Mbt(2, 3, 32760), Mbt(0, 0, 20), FALSE, Mbt(2, 3, 32767)},
    {"measure back from inside a measure", Mbt(5, 3, 0), Mbt(1, 0, 0), TRUE, Mbt(5, 1, 0)},
    {"measure back from a tick past the start", Mbt(5, 1, 10), Mbt(1, 0, 0), TRUE, Mbt(5, 1, 0)},
    {"measure back from a measure start", Mbt(5, 1, 0), Mbt(1, 0, 0), TRUE, Mbt(4, 1, 0)},
    {"measure back at measure 1", Mbt(1, 1, 0), Mbt(1, 0, 0), TRUE, Mbt(1, 1, 0)},
    {"measure back inside measure 1", Mbt(1, 2, 0), Mbt(1, 0, 0), TRUE, Mbt(1, 1, 0)},
    {"measures back past measure 1", Mbt(3, 1, 0), Mbt(5, 0, 0), TRUE, Mbt(1, 1, 0)},
    {"beat back from a beat start", Mbt(2, 3, 0), Mbt(0, 1, 0), TRUE, Mbt(2, 2, 0)},
    {"beat back from inside a beat", Mbt(2, 3, 50), Mbt(0, 1, 0), TRUE, Mbt(2, 3, 0)},
    {"beat back at the start of measure 1", Mbt(1, 1, 0), Mbt(0, 1, 0), TRUE, Mbt(1, 1, 0)},
    {"beats back past the start of measure 1", Mbt(1, 2, 0), Mbt(0, 3, 0), TRUE, Mbt(1, 1, 0)},
    {"tick back", Mbt(2, 3, 50), Mbt(0, 0, 20), TRUE, Mbt(2, 3, 30)},
    {"tick back stops at 0", Mbt(2, 3, 10), Mbt(0, 0, 20), TRUE, Mbt(2, 3, 0)},
    {"a format without a rule", Wide(1234, kUnknownFormat), Wide(5, kUnknownFormat), TRUE, Wide(1234, kUnknownFormat)},
};

using TransportNudgeTest = TransportFixture;

}  // namespace

// The rows run one after another on the same transport, each with its own current time, so no
// result may depend on the nudge before it.
TEST_F(TransportNudgeTest, EachFormatMovesByItsOwnRule)
{
    for (const NudgeCase& c : kNudges) {
        SCOPED_TRACE(c.name);
        SetHostTime(0, c.now);
        // Cleared after the time is set up, so the counts below cover the nudge alone.
        host.ClearCalls();
        transport->Nudge(c.step, c.backward);
        const auto asked = host.CallsNamed("GetTimeMark");
        ASSERT_EQ(1u, asked.size());
        EXPECT_EQ(0u, asked[0].args.at(0));
        EXPECT_EQ(c.step.format, FromBytes(asked[0].bytes).format) << "the host is asked in the step's format";
        const auto set = host.CallsNamed("SetTimeMark");
        // One write is expected even where the time does not change, as at 1:1:0 going back or in
        // the format without a rule.
        ASSERT_EQ(1u, set.size());
        EXPECT_EQ(0u, set[0].args.at(0));
        // Both sides are turned into text so that a failure prints the format and the value in
        // hex.
        EXPECT_EQ(Describe(c.expected), Describe(FromBytes(set[0].bytes)));
    }
}

TEST_F(TransportNudgeTest, NoTimeIsSetWhenTheHostCannotTellTheCurrentOne)
{
    SetHostTime(0, Mbt(5, 1, 0));
    {
        std::lock_guard<std::mutex> guard(host.lock);
        host.getTimeMarkResult = E_FAIL;
    }
    transport->Nudge(Mbt(1, 0, 0), TRUE);
    // Jog(2) asks the host twice, which with the nudge above makes three reads. The first failure
    // does not stop the second step.
    transport->Jog(2);
    EXPECT_EQ(3u, host.CallsNamed("GetTimeMark").size());
    EXPECT_TRUE(host.CallsNamed("SetTimeMark").empty());
}

TEST_F(TransportNudgeTest, WithoutTheHostsTransportNothingHappens)
{
    // Neither call below returns a result that is checked, so the empty call list is what shows
    // that they stopped before reaching the host.
    surface->Disconnect();
    host.ClearCalls();
    transport->Nudge(Mbt(1, 0, 0), FALSE);
    transport->Jog(-1);
    EXPECT_TRUE(host.Calls().empty());
}
