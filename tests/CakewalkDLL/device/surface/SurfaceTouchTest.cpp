// The fader's touch does not outlive the connection: a fader held when the
// host disconnects is released there, and the next connection's first touch,
// move and release drive the strip the bank shows.
#include <cstdint>
#include <vector>

#include "DeviceSurfaceFixture.h"

using namespace devicetest;

namespace {

enum : BYTE { kRight = 21 };
enum : DWORD { kTracks = 0, kVolume = 0 };
enum : uint64_t { kTouchedTrigger = 0, kUntouchedTrigger = 2 };

// The fader's touch and release as the surface reports them on strip 0's
// zone pair, and a move half way.
const std::vector<DWORD> kTouch = {Word(0xB0, 0x0C, 0x00), Word(0xB0, 0x2C, 0x01)};
const std::vector<DWORD> kRelease = {Word(0xB0, 0x0C, 0x00), Word(0xB0, 0x2C, 0x00)};
const std::vector<DWORD> kMove = {Word(0xB0, 0x00, 0x40), Word(0xB0, 0x20, 0x00)};

using Args = std::vector<uint64_t>;

class SurfaceTouchTest : public DeviceSurfaceTest {
protected:
    void Feed(const std::vector<DWORD>& words)
    {
        for (DWORD word : words)
            In(word);
    }
    void TapRight()
    {
        Press(kRight);
        Release(kRight);
    }
    std::vector<Args> Touches()
    {
        std::vector<Args> touches;
        for (const fakehost::Call& call : host.CallsNamed("SetParamTouch"))
            touches.push_back(call.args);
        return touches;
    }
    // The volume writes: strip type, strip number, id, number, trigger.
    std::vector<Args> VolumeWrites()
    {
        std::vector<Args> writes;
        for (const fakehost::Call& call : host.CallsNamed("SetParamValue"))
            if (call.args[2] == kVolume)
                writes.push_back(call.args);
        return writes;
    }
};

}  // namespace

TEST_F(SurfaceTouchTest, AFaderHeldAtDisconnectIsReleasedThereAndTheNextTouchDrivesTheStripShown)
{
    struct Case {
        const char* name;
        int rightsWhileHeld;     // Right presses between the touch and the disconnect
        DWORD heldTrack;         // where the host was told of the touch
        int rightsAfterConnect;  // Right presses after the next connect
        DWORD shownTrack;        // the track the bank shows then
    };
    const Case cases[] = {
        {"held, then disconnected", 0, 0, 1, 1},
        {"the bank moved while held: released where touched, then bound where the bank is", 1, 0, 0, 1},
        {"the bank moved while held, and again after the connect", 1, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartProcessState();
        SetWai(0.0f);
        ASSERT_EQ(S_OK, Connect());
        State(2)->SetValue(0);
        Feed(kTouch);
        for (int i = 0; i < c.rightsWhileHeld; ++i)
            TapRight();
        host.ClearCalls();
        ASSERT_EQ(S_OK, surface->Disconnect());
        EXPECT_EQ((std::vector<Args>{{kTracks, c.heldTrack, kVolume, 0, 0}}), Touches())
            << "the host is told of the release at the disconnect, on the binding it was touched on";

        ASSERT_EQ(S_OK, Connect());
        for (int i = 0; i < c.rightsAfterConnect; ++i)
            TapRight();
        ASSERT_EQ(static_cast<int>(c.shownTrack), StateValue(2)) << "the bank shows this track";
        host.ClearCalls();
        Feed(kMove);
        Feed(kTouch);
        Feed(kMove);
        Feed(kRelease);
        EXPECT_EQ((std::vector<Args>{{kTracks, c.shownTrack, kVolume, 0, 1}, {kTracks, c.shownTrack, kVolume, 0, 0}}),
                  Touches());
        EXPECT_EQ((std::vector<Args>{{kTracks, c.shownTrack, kVolume, 0, kUntouchedTrigger},
                                     {kTracks, c.shownTrack, kVolume, 0, kTouchedTrigger}}),
                  VolumeWrites())
            << "a move before the first touch of the connection carries no accepted touch";
        ASSERT_EQ(S_OK, surface->Disconnect());
    }
}

TEST_F(SurfaceTouchTest, AFaderNotHeldAtDisconnectTellsTheHostNothing)
{
    ASSERT_EQ(S_OK, Connect());
    Feed(kTouch);
    Feed(kRelease);
    host.ClearCalls();
    ASSERT_EQ(S_OK, surface->Disconnect());
    EXPECT_TRUE(Touches().empty());
}
