// Meter mode: the encoder shows the host's meter of the strip for this
// surface (parameter 24, numbered by the surface id). The meter is switched
// on where the strip is and off where it was.
#include "StripTestSupport.h"

using namespace striptest;

namespace {

class StripMeterTest : public StripFixture {
protected:
    void SetUp() override
    {
        StripFixture::SetUp();
        ConnectQuietly({{DeviceState::kTrackBankOffset, 3}});
    }

    // The meter switches the host was told of, in order.
    std::vector<HostWrite> MeterWrites() const { return HostWritesOf(kMeter); }

    static HostWrite Meter(DWORD type, DWORD number, float value)
    {
        return {type, number, kMeter, kSurfaceId, value, kButtonTrigger};
    }
};

}  // namespace

TEST_F(StripMeterTest, TheMeterFollowsTheStripAndLeavesWithMeterMode)
{
    struct Step {
        const char* name;
        int meterMode;  // set first (which rebinds too, before the calls are forgotten)
        DWORD state;
        int value;
        std::vector<HostWrite> writes;
    };
    const Step steps[] = {
        {"meter mode on, rebound", 1, DeviceState::kEncoderMode, kEncoderMixerParams, {Meter(kTracks, 3, 1.0f)}},
        {"track 3 to track 4", 1, DeviceState::kTrackBankOffset, 4, {Meter(kTracks, 3, 0.0f), Meter(kTracks, 4, 1.0f)}},
        {"track 4 to track 5", 1, DeviceState::kTrackBankOffset, 5, {Meter(kTracks, 4, 0.0f), Meter(kTracks, 5, 1.0f)}},
        {"the same strip again: on again only",
         1,
         DeviceState::kEncoderMode,
         kEncoderMixerParams,
         {Meter(kTracks, 5, 1.0f)}},
        {"meter mode off, rebound: off on the current strip",
         0,
         DeviceState::kEncoderMode,
         kEncoderMixerParams,
         {Meter(kTracks, 5, 0.0f)}},
        {"the meter forgotten: moving clears only the current strip",
         0,
         DeviceState::kTrackBankOffset,
         2,
         {Meter(kTracks, 2, 0.0f)}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Set(DeviceState::kMeterMode, step.meterMode);
        ClearCalls();
        Set(step.state, step.value);
        EXPECT_EQ(step.writes, MeterWrites());
    }
}

TEST_F(StripMeterTest, LeavingMeterModeSwitchesTheMeterOffAtOnce)
{
    Set(DeviceState::kMeterMode, 1);  // the meter on track 3
    ClearCalls();
    Set(DeviceState::kMeterMode, 0);
    EXPECT_EQ((std::vector<HostWrite>{Meter(kTracks, 3, 0.0f)}), MeterWrites()) << "off where it was shown";
    EXPECT_EQ(kPan, Strip().GetEncoder()->GetBinding().paramId);
    // The meter forgotten: moving clears only the strip moved to.
    ClearCalls();
    Set(DeviceState::kTrackBankOffset, 4);
    EXPECT_EQ((std::vector<HostWrite>{Meter(kTracks, 4, 0.0f)}), MeterWrites());
}

TEST_F(StripMeterTest, WithoutTheCapabilityTheMeterIsNeverTouched)
{
    host.queryCapabilityResult = E_NOTIMPL;
    Set(DeviceState::kMeterMode, 1);
    ClearCalls();
    Set(DeviceState::kTrackBankOffset, 4);
    Set(DeviceState::kEncoderMode, kEncoderMixerParams);
    EXPECT_TRUE(MeterWrites().empty());
    EXPECT_EQ(kPan, Strip().GetEncoder()->GetBinding().paramId);
}
