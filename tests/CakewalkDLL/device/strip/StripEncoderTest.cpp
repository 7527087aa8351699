// The encoder: each detent is a pitch-bend message whose bit 13 gives the
// direction; steps grow when the detents come quickly (on the injected
// clock), and a turn back within 50 ms is dropped. The ring around the
// encoder shows the host value with the mode the strip chose.
#include "StripTestSupport.h"

using namespace striptest;

namespace {

// The encoder's range: host values move in steps of 1/127.
constexpr float kStep = 1.0f / 127.0f;
// Long enough after any earlier detent that the next one steps by 1.
constexpr DWORD kQuietMs = 1000;

class StripEncoderTest : public StripFixture {
protected:
    void SetUp() override
    {
        StripFixture::SetUp();
        ConnectQuietly();
    }

    // The host's pan of track 0 at `value`, and the encoder synchronised to it.
    void HostPanAt(float value)
    {
        host.paramValues[{kTracks, 0, kPan, 0}] = value;
        Refresh();
    }

    std::vector<float> PanWrites() const
    {
        std::vector<float> values;
        for (const HostWrite& write : HostWrites()) {
            EXPECT_EQ(kPan, write.id);
            EXPECT_EQ(kUntouchedTrigger, write.trigger) << "the encoder has no touch";
            values.push_back(write.value);
        }
        return values;
    }

    static DWORD Bend(BYTE lsb, BYTE msb) { return Short(0xE0, lsb, msb); }
};

}  // namespace

TEST_F(StripEncoderTest, Bit13OfTheBendGivesTheDirection)
{
    struct Case {
        const char* name;
        BYTE lsb, msb;
        int step;
    };
    const Case cases[] = {
        {"E0 00 40: down", 0x00, 0x40, -1},
        {"E0 7F 7F: down", 0x7F, 0x7F, -1},
        {"E0 00 00: up", 0x00, 0x00, +1},
        {"E0 7F 3F: up", 0x7F, 0x3F, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostPanAt(0.5f);  // 64 of 127
        clock.Advance(kQuietMs);
        ClearCalls();
        Feed({Bend(c.lsb, c.msb)});
        EXPECT_EQ(std::vector<float>{(64 + c.step) * kStep}, PanWrites());
    }
}

TEST_F(StripEncoderTest, QuickDetentsStepFurtherAndATurnBackIsDroppedFor50Ms)
{
    HostPanAt(0.5f);
    clock.Advance(kQuietMs);
    ClearCalls();
    struct Detent {
        DWORD afterMs;
        bool down;
    };
    const Detent detents[] = {
        {0, true},    // -1: the first in a while
        {15, true},   // -2: within 20 ms
        {5, true},    // -4: within 10 ms
        {30, false},  // dropped: 30 ms after the last step down
        {30, false},  // +1: 60 ms after it
    };
    for (const Detent& detent : detents) {
        clock.Advance(detent.afterMs);
        Feed({detent.down ? Bend(0x00, 0x40) : Bend(0x00, 0x00)});
    }
    // A dropped detent hands the unchanged value over again.
    EXPECT_EQ((std::vector<float>{63 * kStep, 61 * kStep, 57 * kStep, 57 * kStep, 58 * kStep}), PanWrites());
}

TEST_F(StripEncoderTest, TheRingShowsTheHostValueInTheModeOfWhatTheEncoderDrives)
{
    host.paramValues[{kTracks, 0, kPan, 0}] = 1.0f;
    host.paramValues[{kTracks, 3, kPan, 0}] = 0.5f;
    host.paramValues[{kTracks, 0, kPageChoice1, 2}] = 0.25f;
    struct Case {
        const char* name;
        int container;
        std::vector<std::pair<DWORD, int>> states;
        Bytes ring;
    };
    // Each row's ring differs from the row before: an unchanged ring message
    // is not sent again.
    const Case cases[] = {
        {"pan, mode 3", kTracksContainer, {}, Ring(3, 0x7F)},
        {"page 3 with the choice: mode 0",
         kTracksContainer,
         {{DeviceState::kTrackEncoderPage, 3}, {DeviceState::kParamChoice, 1}},
         Ring(0, 0x20)},
        {"a track past the last, which the host lacks: dark",
         kTracksContainer,
         {{DeviceState::kTrackBankOffset, kTrackCount}},
         Ring(3, 0x00)},
        {"the meter, which the host reads above full scale: mode 6, full",
         kTracksContainer,
         {{DeviceState::kMeterMode, 1}},
         Ring(6, 0x7F)},
        {"the mains: disabled, mode 3, dark", kMainsContainer, {}, Ring(3, 0x00)},
        {"pan of track 4 in the middle", kTracksContainer, {{DeviceState::kTrackBankOffset, 3}}, Ring(3, 0x40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (DWORD id : {DeviceState::kTrackBankOffset, DeviceState::kTrackEncoderPage, DeviceState::kParamChoice,
                         DeviceState::kMeterMode})
            Set(id, 0);
        for (const auto& state : c.states)
            Set(state.first, state.second);
        ClearCalls();
        Set(DeviceState::kContainer, c.container);  // rebinds
        // Meter mode has just shown the meter (1.0); the host reads more.
        host.paramValues[{kTracks, 0, kMeter, kSurfaceId}] = 1.7f;
        Refresh();
        const std::vector<Bytes> rings = RingMsgs();
        ASSERT_FALSE(rings.empty());
        EXPECT_EQ(c.ring, rings.back());
    }
}
