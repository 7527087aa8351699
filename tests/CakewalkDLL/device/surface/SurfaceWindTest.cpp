// Rewind (A0 03) and Forward (A0 04) through the surface on the manual clock:
// one bar at the press, the next 40 ticks of 10 ms later, then one every 8
// ticks while held; nothing after the release; nothing while the zone shift
// is held.
#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

#include "DeviceSurfaceFixture.h"

using namespace devicetest;

namespace {

enum : BYTE { kRewind = 3, kForward = 4, kShiftZone = 8 };
enum : BYTE { kZoneShiftHeld = 0x40, kZoneShiftReleased = 0x00 };
constexpr DWORD kNow = 0;  // the host's current time mark
constexpr DWORD kMeasureBeatTick = 5;

// A time in the host's measure:beat:tick format: measure (u32) at byte 8,
// beat (u16) at 12, tick (u16) at 14.
struct Mbt {
    DWORD measure;
    WORD beat;
    WORD tick;
    bool operator==(const Mbt& other) const
    {
        return measure == other.measure && beat == other.beat && tick == other.tick;
    }
};

std::ostream& operator<<(std::ostream& out, const Mbt& t) { return out << t.measure << ':' << t.beat << ':' << t.tick; }

std::array<BYTE, 16> Bytes(const Mbt& t)
{
    std::array<BYTE, 16> bytes{};
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<BYTE>(kMeasureBeatTick >> (8 * i));
        bytes[8 + i] = static_cast<BYTE>(t.measure >> (8 * i));
    }
    bytes[12] = static_cast<BYTE>(t.beat);
    bytes[13] = static_cast<BYTE>(t.beat >> 8);
    bytes[14] = static_cast<BYTE>(t.tick);
    bytes[15] = static_cast<BYTE>(t.tick >> 8);
    return bytes;
}

Mbt FromBytes(const BYTE* bytes)
{
    return {static_cast<DWORD>(bytes[8] | bytes[9] << 8 | bytes[10] << 16 | static_cast<DWORD>(bytes[11]) << 24),
            static_cast<WORD>(bytes[12] | bytes[13] << 8), static_cast<WORD>(bytes[14] | bytes[15] << 8)};
}

// The host's time set at one tick of the timer (0: at the press).
struct Step {
    int tick;
    Mbt time;
    bool operator==(const Step& other) const { return tick == other.tick && time == other.time; }
};

std::ostream& operator<<(std::ostream& out, const Step& s) { return out << "tick " << s.tick << ": " << s.time; }

class SurfaceWindTest : public DeviceSurfaceTest {
protected:
    // The times set on the current time mark since the last look, each at
    // the tick given.
    void Collect(int tick, std::vector<Step>* steps)
    {
        const std::vector<fakehost::Call> sets = host.CallsNamed("SetTimeMark");
        for (; m_seen < sets.size(); ++m_seen) {
            const fakehost::Call& set = sets[m_seen];
            EXPECT_EQ(kNow, set.args[0]) << "the current time";
            EXPECT_EQ(16u, set.bytes.size());
            EXPECT_EQ(kMeasureBeatTick, static_cast<DWORD>(set.bytes[0] | set.bytes[1] << 8)) << "a time in measures";
            steps->push_back({tick, FromBytes(set.bytes.data())});
        }
    }
    // Runs ticks and collects what each set.
    void RunTicks(int first, int last, std::vector<Step>* steps)
    {
        for (int tick = first; tick <= last; ++tick) {
            clock.RunTicks(1);
            Collect(tick, steps);
        }
    }
    void ResetSeen() { m_seen = 0; }

private:
    size_t m_seen = 0;
};

}  // namespace

TEST_F(SurfaceWindTest, RewindAndForwardStepOneBarAtThePressAndThenOnTheRepeatTimes)
{
    const Mbt kStart = {9, 3, 100};
    struct Case {
        const char* name;
        BYTE button;
        bool zoneShiftHeld;
        std::vector<Step> whileHeld;  // over the press and 50 ticks held
    };
    const Case cases[] = {
        {"Rewind: to the bar's start, then a bar back at 400 ms and at 480 ms",
         kRewind,
         false,
         {{0, {9, 1, 0}}, {40, {8, 1, 0}}, {48, {7, 1, 0}}}},
        {"Forward: to the next bar, then a bar on at 400 ms and at 480 ms",
         kForward,
         false,
         {{0, {10, 1, 0}}, {40, {11, 1, 0}}, {48, {12, 1, 0}}}},
        {"Rewind while the zone shift is held: nothing", kRewind, true, {}},
        {"Forward while the zone shift is held: nothing", kForward, true, {}},
    };
    const int kHeldTicks = 50, kAfterReleaseTicks = 60;
    ConnectQuietly();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.timeMarks[kNow] = Bytes(kStart);
        Zone(kShiftZone, c.zoneShiftHeld ? kZoneShiftHeld : kZoneShiftReleased);
        host.ClearCalls();
        ResetSeen();

        std::vector<Step> steps;
        In(Button(c.button, 0x01));
        Collect(0, &steps);
        RunTicks(1, kHeldTicks, &steps);
        EXPECT_EQ(c.whileHeld, steps);

        steps.clear();
        In(Button(c.button, 0x00));
        Collect(kHeldTicks, &steps);
        RunTicks(kHeldTicks + 1, kHeldTicks + kAfterReleaseTicks, &steps);
        EXPECT_EQ(std::vector<Step>{}, steps) << "the release stops the wind";
        const Mbt last = c.whileHeld.empty() ? kStart : c.whileHeld.back().time;
        EXPECT_EQ(last, FromBytes(host.timeMarks[kNow].data()));
        Zone(kShiftZone, kZoneShiftReleased);
    }
}
