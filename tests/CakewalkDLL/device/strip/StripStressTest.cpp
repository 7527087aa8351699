// The strip on two threads at once, as the host drives it: state changes
// and encoder input on the MIDI thread rebind the parameters while the
// refresh thread refreshes them. Bounded; it must end, and the strip must
// show what the last states ask for.
#include <thread>

#include "StripTestSupport.h"

using namespace striptest;

namespace {

constexpr int kRounds = 300;
constexpr DWORD kShownTracks = 4;

class StripStressTest : public StripFixture {};

}  // namespace

TEST_F(StripStressTest, RebindingWhileTheHostRefreshes)
{
    host.queryCapabilityResult = S_OK;
    for (DWORD track = 0; track < kShownTracks; ++track) {
        host.paramValues[{kTracks, track, kPan, 0}] = 0.25f * static_cast<float>(track);
        host.paramValues[{kTracks, track, kPageChoice0, 0}] = 0.5f;
    }
    ConnectQuietly();

    std::thread refresher([this] {
        for (int i = 0; i < kRounds; ++i)
            surface->RefreshSurface(kMixerRefresh, 0);
    });
    for (int i = 0; i < kRounds; ++i) {
        Set(DeviceState::kTrackEncoderPage, i % 2);
        Set(DeviceState::kMeterMode, (i / 2) % 2);
        Set(DeviceState::kTrackBankOffset, i % static_cast<int>(kShownTracks));
        Feed({Short(0xE0, 0x00, i % 3 == 0 ? 0x40 : 0x00)});
    }
    refresher.join();

    // The last states: track 3, page 0 (pan), meter mode off.
    Set(DeviceState::kMeterMode, 0);
    Set(DeviceState::kTrackEncoderPage, 0);
    Set(DeviceState::kTrackBankOffset, 3);
    host.paramValues[{kTracks, 3, kPan, 0}] = 0.5f;
    Refresh(4);
    const CMixBinding binding = Strip().GetEncoder()->GetBinding();
    EXPECT_EQ(kTracks, binding.stripType);
    EXPECT_EQ(3u, binding.stripNumber);
    EXPECT_EQ(kPan, binding.paramId);
    EXPECT_TRUE(Strip().GetEncoder()->IsEnabled());
    EXPECT_EQ(3, Strip().GetEncoder()->GetRingMode());
    const std::vector<Bytes> rings = RingMsgs();
    ASSERT_FALSE(rings.empty());
    EXPECT_EQ(Ring(3, 0x40), rings.back());
}
