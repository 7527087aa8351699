// The road of one fader move through the real surface object: the surface
// sends B0 00 msb and B0 20 lsb; the fader parameter that a device declared
// sets the host's volume through its taper, asks for a refresh addressed to
// itself and records the change for the last-parameter throttle; ordinary
// refreshes skip it until the host answers with its cookie; then it sends
// the position back, and an unchanged position is not sent again.
#include <cmath>

#include "mixer/MixParamFloat.h"
#include "MixerTestSupport.h"
#include "state/StateMgr.h"
#include "state/StateShifter.h"
#include "timer/LastParamChange.h"

using namespace mixertest;

namespace {

// A device's fader curve: the host value is the square of the position.
class SquareTaperFader final : public CMixParamFloat {
public:
    SquareTaperFader(CControlSurface* surface, CMidiMsg* fader)
        : CMixParamFloat(surface, fader, fader, nullptr, 0, nullptr, 0)
    {
    }
    float TaperToHost(float position) override { return position * position; }
    float TaperFromHost(float hostValue) override { return std::sqrt(hostValue); }
};

// Told by the last-parameter throttle; reads the record then.
class LastParamReader final : public CLastParamChangeListener {
public:
    explicit LastParamReader(CControlSurface* surface) : CLastParamChangeListener(surface) {}
    void OnLastParamChange() override
    {
        CBaseMixParam* source = nullptr;
        GetSurface()->GetLastParamChange()->GetLastParamSource(&source);
        sources.push_back(source);
    }
    std::vector<CBaseMixParam*> sources;
};

// The fader's two messages for a position: controller 0 with the upper seven
// bits, controller 32 with the lower seven.
std::vector<DWORD> FaderBytes(DWORD position)
{
    return {Short(0xB0, kFaderController, position >> 7), Short(0xB0, kFaderLsbController, position & 0x7F)};
}

class FaderRoadTest : public MixerFixture {
protected:
    void SetUp() override
    {
        // The device declares its fader while the host connects.
        SurfaceFixture::SetUp();
        host.AddStrips(kTracks, 2);
        host.paramValues[{kTracks, 1, kVolume, 0}] = 0.0f;
        TestDeviceState().onBuild = [this](TestDevice&) {
            faderMsg = std::make_unique<CMidiMsg>(impl);
            faderMsg->SetType(CMidiMsg::kController14MsbFirst);
            faderMsg->SetController(kFaderController);
            faderMsg->SetLsbController(kFaderLsbController);
            fader = std::make_unique<SquareTaperFader>(impl, faderMsg.get());
            fader->BindParam(kTracks, 1, kVolume, 0);
            return S_OK;
        };
        TestDeviceState().onDestroy = [this](TestDevice&) {
            fader.reset();
            faderMsg.reset();
        };
        ASSERT_EQ(S_OK, ConnectToHost());
        // The binding's own refresh, answered: the fader shows the host's 0.
        ASSERT_EQ(S_OK, surface->RefreshSurface(1, fader->GetCookie()));
        EXPECT_EQ(FaderBytes(0), host.ShortMsgs());
        host.ClearCalls();
    }

    std::unique_ptr<CMidiMsg> faderMsg;
    std::unique_ptr<SquareTaperFader> fader;
};

}  // namespace

TEST_F(FaderRoadTest, MoveReachesTheHostAndComesBackOnce)
{
    LastParamReader& reader = Make<LastParamReader>(impl);

    // The move: nothing until the second controller completes the value.
    FeedShort({Short(0xB0, kFaderController, 0x50)});
    EXPECT_TRUE(Calls("SetParamValue").empty());
    FeedShort({Short(0xB0, kFaderLsbController, 0x00)});
    const float position = static_cast<float>(0x50 << 7) / 16383.0f;
    const auto sets = Calls("SetParamValue");
    ASSERT_EQ(1u, sets.size());
    EXPECT_EQ((std::vector<uint64_t>{kTracks, 1, kVolume, 0, 2}), sets[0].args) << "no touch: trigger 2";
    EXPECT_EQ(position * position, sets[0].value) << "through the fader's taper";
    EXPECT_EQ(std::vector<DWORD>{fader->GetCookie()}, RequestedCookies());
    EXPECT_TRUE(host.ShortMsgs().empty()) << "nothing goes back before the host answers";

    // The last-parameter throttle tells its listeners 20 ms later.
    clock.RunTicks(1);
    EXPECT_TRUE(reader.sources.empty());
    clock.RunTicks(1);
    EXPECT_EQ(std::vector<CBaseMixParam*>{fader.get()}, reader.sources);

    // Ordinary refreshes skip the fader while its request is pending.
    host.ClearCalls();
    surface->RefreshSurface(1, 0);
    EXPECT_EQ(0, ReadsOf(kVolume));
    EXPECT_TRUE(host.ShortMsgs().empty());

    // The host's answer: the host value read back and shown.
    surface->RefreshSurface(1, fader->GetCookie());
    EXPECT_EQ(1, ReadsOf(kVolume));
    EXPECT_EQ(FaderBytes(0x50 << 7), host.ShortMsgs());

    // Refreshes that read the same value send nothing again.
    host.ClearCalls();
    surface->RefreshSurface(1, 0);
    surface->RefreshSurface(1, 0);
    EXPECT_EQ(2, ReadsOf(kVolume));
    EXPECT_TRUE(host.ShortMsgs().empty());

    // A value changed on the host's side moves the fader.
    host.paramValues[{kTracks, 1, kVolume, 0}] = 0.64f;
    surface->RefreshSurface(1, 0);
    const DWORD moved = static_cast<DWORD>(16383.0f * std::sqrt(0.64f) + 0.5f);
    EXPECT_EQ(FaderBytes(moved), host.ShortMsgs());
}

TEST_F(FaderRoadTest, DeviceSeesTheMoveFirstAndTheFlushFollows)
{
    CStateShifter& state = Make<CStateShifter>(impl, 40, 0);
    state.SetMax(10);
    impl->GetStateMgr()->SetState(40, 7);
    TestDeviceState().calls.clear();
    FeedShort({Short(0xB0, kFaderController, 0x10), Short(0xB0, kFaderLsbController, 0x00)});
    EXPECT_EQ((std::vector<std::string>{"OnRawMidiMsg 1000B0", "OnRawMidiMsg 0020B0"}), TestDeviceState().Calls());
    EXPECT_EQ(7, state.GetValue()) << "queued changes are applied after the input";
}
