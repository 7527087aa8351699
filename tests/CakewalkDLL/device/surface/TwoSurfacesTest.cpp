// Two surfaces in one process, each connected to a host of its own: a
// surface's refresh and transport poll drive its own device against its own
// host, and destroying one surface leaves the other working. The button and
// LED state stays shared by the process, so one surface's refresh may
// re-send an LED that the other's changed.
#include <vector>

#include "DeviceSurfaceFixture.h"
#include "surface/CurrentDeviceSurface.h"
#include "surface/GDSurface.h"
#include "glue/UserButtonSettings.h"

using namespace devicetest;

namespace {

const DWORD kMixerRefresh = 1;
const DWORD kTransportRefresh = 2;
// Transport flags of the host.
const DWORD kRecordFlag = 3;
const DWORD kPunchFlag = 6;
const DWORD kNoFlag = 0;

// The LED messages (A0 ll vv) among short messages, in order.
std::vector<DWORD> LedsIn(const std::vector<DWORD>& words)
{
    std::vector<DWORD> leds;
    for (DWORD word : words)
        if ((word & 0xFF) == 0xA0)
            leds.push_back(word);
    return leds;
}

class TwoSurfacesTest : public DeviceSurfaceTest {
protected:
    enum Which { kFirst, kSecond };

    // The first surface (the fixture's) is built before the second, so the
    // second is the current one.
    void SetUp() override
    {
        DeviceSurfaceTest::SetUp();
        ConnectQuietly();
        otherHost.AddStrips(0, 8);
        otherHost.AddStrips(4, 2);
        otherHost.AddStrips(5, 1);
        otherHost.paramValues[{0, 0, 18, 0}] = 0.0f;
        ASSERT_EQ(S_OK, NewSurface(&other));
        ASSERT_EQ(S_OK, other->Connect(&otherHost, reinterpret_cast<HWND>(0x4321)));
        // The first refreshes after a connect show the RecReady LED.
        Refresh();
        ASSERT_EQ(S_OK, other->RefreshSurface(kMixerRefresh, 0));
        host.ClearCalls();
        otherHost.ClearCalls();
    }

    void TearDown() override
    {
        DestroyOther();
        EXPECT_EQ(0, otherHost.TotalOutstandingRefs()) << "a host reference was not given back";
        EXPECT_TRUE(otherHost.UnexpectedSlots().empty());
        DeviceSurfaceTest::TearDown();
    }

    void DestroyOther()
    {
        if (!other)
            return;
        other->Disconnect();
        other->Release();
        other = nullptr;
        otherHost.ClearCalls();
    }

    CGDSurface* DeviceOf(IControlSurface* s)
    {
        return static_cast<CGDSurface*>(static_cast<CControlSurface*>(s)->GetSurfaceImp());
    }

    IControlSurface* SurfaceOf(Which which) { return which == kFirst ? surface : other; }
    fakehost::FakeHost& HostOf(Which which) { return which == kFirst ? host : otherHost; }

    // One step: a transport flag set on the host of the surface refreshed,
    // that surface refreshed, then the LEDs each host was sent.
    struct Step {
        const char* name;
        Which refreshed;
        DWORD flags;
        DWORD hostFlag;
        std::vector<DWORD> firstLeds, secondLeds;
    };
    void Run(const Step& step)
    {
        SCOPED_TRACE(step.name);
        host.ClearCalls();
        otherHost.ClearCalls();
        if (step.hostFlag != kNoFlag)
            HostOf(step.refreshed).transportFlags[step.hostFlag] = TRUE;
        ASSERT_EQ(S_OK, SurfaceOf(step.refreshed)->RefreshSurface(step.flags, 0));
        EXPECT_EQ(step.firstLeds, LedsIn(host.ShortMsgs()));
        EXPECT_EQ(step.secondLeds, LedsIn(otherHost.ShortMsgs()));
        const fakehost::FakeHost& untouched = step.refreshed == kFirst ? otherHost : host;
        EXPECT_TRUE(untouched.Calls().empty()) << "the other surface's host was called";
    }

    fakehost::FakeHost otherHost;
    IControlSurface* other = nullptr;
};

// Stop, Play and Record as the transport status shows them.
const std::vector<DWORD> kRecordingLeds = {Led(0, 1), Led(2, 0), Led(1, 1)};
const std::vector<DWORD> kStoppedLeds = {Led(2, 1), Led(1, 0), Led(0, 0)};

}  // namespace

TEST_F(TwoSurfacesTest, EachRefreshDrivesItsOwnDeviceAgainstItsOwnHost)
{
    const Step steps[] = {
        {"first host records: Record on the first", kFirst, kTransportRefresh, kRecordFlag, kRecordingLeds, {}},
        {"first host's punch: Punch on the first", kFirst, kMixerRefresh, kPunchFlag, {Led(6, 1)}, {}},
        {"second host's punch, off: shown on the second", kSecond, kMixerRefresh, kNoFlag, {}, {Led(6, 0)}},
        {"second host stopped: Stop on the second", kSecond, kTransportRefresh, kNoFlag, {}, kStoppedLeds},
    };
    for (const Step& step : steps)
        Run(step);
}

TEST_F(TwoSurfacesTest, DestroyingTheCurrentSurfaceLeavesTheOtherWorking)
{
    CGDSurface* first = DeviceOf(surface);
    ASSERT_EQ(DeviceOf(other), GetDeviceSurface());
    // The second surface's refresh turns the shared Punch row off.
    host.transportFlags[kPunchFlag] = TRUE;
    Refresh();
    ASSERT_EQ(S_OK, other->RefreshSurface(kMixerRefresh, 0));
    DestroyOther();

    const Step steps[] = {
        {"the first surface's refresh still reaches its device", kFirst, kMixerRefresh, kNoFlag, {Led(6, 1)}, {}},
        {"and its transport poll", kFirst, kTransportRefresh, kRecordFlag, kRecordingLeds, {}},
    };
    for (const Step& step : steps)
        Run(step);

    // The settings glue falls back on the surface that remains.
    EXPECT_EQ(first, GetDeviceSurface());
    SetUserCommand(41);
    EXPECT_EQ(41, StateValue(1001));
}

TEST_F(TwoSurfacesTest, AReconnectedSurfaceIsCurrentUntilItIsDestroyed)
{
    ASSERT_EQ(S_OK, surface->Disconnect());
    ASSERT_EQ(S_OK, Connect());
    EXPECT_EQ(DeviceOf(surface), GetDeviceSurface());

    surface->Disconnect();
    surface->Release();
    surface = nullptr;
    EXPECT_EQ(DeviceOf(other), GetDeviceSurface()) << "the one built before it";
    EXPECT_EQ(0, host.TotalOutstandingRefs());
}
