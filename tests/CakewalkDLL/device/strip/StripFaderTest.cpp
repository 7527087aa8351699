// The motor fader: positions from the surface reach the host's volume
// through the two-segment taper; the host's volume goes back to the motor on
// its smaller scale; the zone LED pair reports the fader's touch, and a
// fader held through a bank move follows the bank once released.
#include "StripTestSupport.h"

using namespace striptest;

namespace {

class StripFaderTest : public StripFixture {
protected:
    void SetUp() override
    {
        StripFixture::SetUp();
        ConnectQuietly();
    }

    // The fader pair's messages that went to the surface (B0 00 mm, B0 20 ll).
    std::vector<DWORD> FaderOutput() const
    {
        std::vector<DWORD> words;
        // Other controllers share the status B0, such as the zone pair 0C and 2C, so the
        // controller byte has to be checked as well.
        for (DWORD word : host.ShortMsgs()) {
            const DWORD controller = (word >> 8) & 0xFF;
            if ((word & 0xFF) == 0xB0 && (controller == 0x00 || controller == 0x20))
                words.push_back(word);
        }
        return words;
    }

    std::vector<HostWrite> VolumeWrites() const { return HostWritesOf(kVolume); }
};

}  // namespace

TEST_F(StripFaderTest, PositionsReachTheHostThroughTheTaper)
{
    struct Case {
        const char* name;
        BYTE msb, lsb;
        float hostValue;
        float tolerance;
    };
    // A position is msb x 128 + lsb: 0x5F, 0x5F gives 95 x 128 + 95 = 12255. Below the knee the
    // taper is a straight line from 0, so 8192 gives 8192 / 12255 x 101 / 127, about 0.5316. A
    // tolerance of 0 selects the float equality check.
    const Case cases[] = {
        {"the top, 16383", 0x7F, 0x7F, 1.0f, 0.0f},
        {"the knee, 12255", 0x5F, 0x5F, 101.0f / 127.0f, 0.0f},
        {"the middle, 8192", 0x40, 0x00, 0.5316f, 0.0001f},
        {"the bottom, 0", 0x00, 0x00, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCalls();
        // The two halves are fed apart so that the state between them can be seen: the first is
        // only kept, and the write comes with the second.
        Feed({Short(0xB0, 0x00, c.msb)});
        EXPECT_TRUE(VolumeWrites().empty()) << "the first controller alone moves nothing";
        Feed({Short(0xB0, 0x20, c.lsb)});
        const std::vector<HostWrite> writes = VolumeWrites();
        ASSERT_EQ(1u, writes.size());
        EXPECT_EQ(kTracks, writes[0].type);
        EXPECT_EQ(0u, writes[0].number);
        EXPECT_EQ(0u, writes[0].paramNumber);
        EXPECT_EQ(kUntouchedTrigger, writes[0].trigger);
        if (c.tolerance == 0.0f)
            EXPECT_FLOAT_EQ(c.hostValue, writes[0].value);
        else
            EXPECT_NEAR(c.hostValue, writes[0].value, c.tolerance);
    }

    // The last pair has used up its first half, so a second half that follows without a new one
    // must not be joined to the old value.
    ClearCalls();
    Feed({Short(0xB0, 0x20, 0x7F)});
    EXPECT_TRUE(VolumeWrites().empty()) << "the second controller alone moves nothing";
}

TEST_F(StripFaderTest, TheHostVolumeMovesTheMotorOnItsScale)
{
    struct Case {
        const char* name;
        float hostValue;
        std::vector<DWORD> sent;
    };
    // The motor position is split as the incoming one is, 7 bits to each message: 1037 = 8 x 128 +
    // 13 and 488 = 3 x 128 + 104. The order of the rows matters, as the last one repeats the 0.0
    // before it and expects no message.
    const Case cases[] = {
        {"1.0: 1037", 1.0f, {Short(0xB0, 0x00, 0x08), Short(0xB0, 0x20, 0x0D)}},
        {"101/127, the knee: 775", 101.0f / 127.0f, {Short(0xB0, 0x00, 0x06), Short(0xB0, 0x20, 0x07)}},
        {"0.5: 488", 0.5f, {Short(0xB0, 0x00, 0x03), Short(0xB0, 0x20, 0x68)}},
        {"0.0: 0", 0.0f, {Short(0xB0, 0x00, 0x00), Short(0xB0, 0x20, 0x00)}},
        {"0.0 unchanged: nothing", 0.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.paramValues[{kTracks, 0, kVolume, 0}] = c.hostValue;
        ClearCalls();
        Refresh(1);
        EXPECT_EQ(c.sent, FaderOutput());
    }
}

TEST_F(StripFaderTest, TheZoneLedPairTouchesTheFaderAndButton127DoesNot)
{
    // The surface's own touch report lights the Touch LED elsewhere; the
    // parameter is not touched by it.
    Feed({Short(0xA0, 0x7F, 0x01)});
    EXPECT_TRUE(host.CallsNamed("SetParamTouch").empty());
    EXPECT_FALSE(Strip().IsTouched());

    Feed({Short(0xB0, 0x0C, 0x00), Short(0xB0, 0x2C, 0x01)});
    EXPECT_TRUE(Strip().IsTouched());
    // A full move between touch and release, so that its write can be told from an untouched one
    // by the trigger.
    Feed({Short(0xB0, 0x00, 0x7F), Short(0xB0, 0x20, 0x7F)});
    Feed({Short(0xB0, 0x0C, 0x00), Short(0xB0, 0x2C, 0x00)});
    EXPECT_FALSE(Strip().IsTouched());

    std::vector<std::vector<uint64_t>> touches;
    for (const fakehost::Call& call : host.CallsNamed("SetParamTouch"))
        touches.push_back(call.args);
    // One touch and one release, both for the volume of track 0; the move between them adds no
    // touch call of its own.
    EXPECT_EQ((std::vector<std::vector<uint64_t>>{{kTracks, 0, kVolume, 0, 1}, {kTracks, 0, kVolume, 0, 0}}), touches);
    const std::vector<HostWrite> writes = VolumeWrites();
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(kTouchedTrigger, writes[0].trigger) << "a move while the host holds the touch";
}

// The offset state is not made vetoable here, so the bank does not refuse the change as it does
// for changes that ask first. The move goes through with the fader held, and only the fader's own
// part of it waits.
TEST_F(StripFaderTest, ABankMoveWhileTouchedReachesTheFaderOnRelease)
{
    struct Case {
        const char* name;
        std::vector<int> offsetsWhileTouched;
        DWORD trackAfterRelease;
    };
    // The second row fails if the first waiting move is kept instead of the latest. The third
    // fails if a move back to the track still held leaves the earlier move to 3 waiting.
    const Case cases[] = {
        {"one move", {3}, 3},
        {"two moves: the later", {3, 5}, 5},
        {"away and back", {3, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The return to track 0 comes before the touch; with the fader already held, it would stay
        // on the track of the previous row.
        Set(DeviceState::kTrackBankOffset, 0);
        Feed({Short(0xB0, 0x0C, 0x00), Short(0xB0, 0x2C, 0x01)});  // touched
        for (int offset : c.offsetsWhileTouched) {
            Set(DeviceState::kTrackBankOffset, offset);
            EXPECT_EQ(static_cast<DWORD>(offset), Strip().GetMute()->GetBinding().stripNumber) << "the rest moves";
            EXPECT_EQ(0u, Strip().GetFader()->GetBinding().stripNumber) << "the held fader stays";
        }
        // This drops the call that the touch made, so the single SetParamTouch expected below is
        // the release.
        ClearCalls();
        Feed({Short(0xB0, 0x0C, 0x00), Short(0xB0, 0x2C, 0x00)});  // released
        const std::vector<fakehost::Call> touches = host.CallsNamed("SetParamTouch");
        ASSERT_EQ(1u, touches.size());
        // The release has to name track 0 even when the bank now shows 3 or 5, so it must go out
        // before the fader is bound again. Otherwise the host would keep track 0 touched and get a
        // release for a track that was not.
        EXPECT_EQ((std::vector<uint64_t>{kTracks, 0, kVolume, 0, 0}), touches[0].args) << "released where touched";
        EXPECT_EQ(c.trackAfterRelease, Strip().GetFader()->GetBinding().stripNumber);

        // The binding alone does not prove where a move ends up, so a full pair is sent and the
        // track is read from the host's write.
        Feed({Short(0xB0, 0x00, 0x40), Short(0xB0, 0x20, 0x00)});
        const std::vector<HostWrite> writes = VolumeWrites();
        ASSERT_EQ(1u, writes.size());
        EXPECT_EQ(kTracks, writes[0].type);
        EXPECT_EQ(c.trackAfterRelease, writes[0].number) << "the next move drives the track shown";
    }
}
