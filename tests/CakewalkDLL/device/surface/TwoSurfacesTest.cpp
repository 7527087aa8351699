// Two surfaces in one process, each connected to a host of its own: a
// surface's refresh and transport poll drive its own device against its own
// host, each lights its own LEDs from its own host whatever the other showed,
// a connect starts only its own surface's LEDs anew, and destroying one
// surface leaves the other working. The button state stays shared by the
// process: the automation-enabled flag is one for both.
#include <functional>
#include <vector>

#include "DeviceSurfaceFixture.h"
#include "surface/CurrentDeviceSurface.h"
#include "surface/DeviceLayer.h"
#include "surface/GDSurface.h"
#include "glue/UserButtonSettings.h"

using namespace devicetest;

namespace {

const DWORD kMixerRefresh = 1;
const DWORD kTransportRefresh = 2;
// Transport flags of the host.
const DWORD kPlayFlag = 1;
const DWORD kRecordFlag = 3;
const DWORD kLoopFlag = 5;
const DWORD kPunchFlag = 6;
const DWORD kNoFlag = 0;
// The container state and its value for buses.
const DWORD kContainer = 1;
const int kBusContainer = 1;
// Mixer keys: strip type, strip, parameter, number.
const fakehost::MixerKey kBus0Armed = {4, 0, 5, 0};
const fakehost::MixerKey kBus0Automation = {4, 0, 0x7FFFFFFF, 0};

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
    static Which OtherThan(Which which) { return which == kFirst ? kSecond : kFirst; }
    static const char* NameOf(Which which) { return which == kFirst ? "first" : "second"; }

    void Reconnect(Which which)
    {
        ASSERT_EQ(S_OK, SurfaceOf(which)->Disconnect());
        ASSERT_EQ(S_OK, SurfaceOf(which)->Connect(&HostOf(which), reinterpret_cast<HWND>(0x1234)));
    }

    // Refreshes one surface, then the other; each host must be sent the
    // LEDs given, and nothing while the other surface refreshes.
    void RefreshEach(Which first, DWORD flags, const std::vector<DWORD>& leds)
    {
        for (Which refreshed : {first, OtherThan(first)}) {
            SCOPED_TRACE(NameOf(refreshed));
            host.ClearCalls();
            otherHost.ClearCalls();
            ASSERT_EQ(S_OK, SurfaceOf(refreshed)->RefreshSurface(flags, 0));
            EXPECT_EQ(leds, LedsIn(HostOf(refreshed).ShortMsgs()));
            EXPECT_TRUE(LedsIn(HostOf(OtherThan(refreshed)).ShortMsgs()).empty());
        }
    }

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
        {"second host's punch too: Punch on the second", kSecond, kMixerRefresh, kPunchFlag, {}, {Led(6, 1)}},
        {"second host records too: Record on the second", kSecond, kTransportRefresh, kRecordFlag, {}, kRecordingLeds},
    };
    for (const Step& step : steps)
        Run(step);
}

// Both hosts come to the same state, one LED at a time; whichever surface
// refreshes first, each lights that LED on its own device.
TEST_F(TwoSurfacesTest, EachSurfaceLightsItsOwnLedsWhateverTheOtherShowed)
{
    struct Row {
        const char* name;
        std::function<void(fakehost::FakeHost&, CControlSurface*)> set;  // on each host and surface
        Which refreshedFirst;
        std::vector<DWORD> leds;
    };
    const Row rows[] = {
        {"punch on",
         [](fakehost::FakeHost& h, CControlSurface*) { h.transportFlags[kPunchFlag] = TRUE; },
         kFirst,
         {Led(6, 1)}},
        {"loop on",
         [](fakehost::FakeHost& h, CControlSurface*) { h.transportFlags[kLoopFlag] = TRUE; },
         kSecond,
         {Led(8, 1)}},
        {"buses, bus 1 armed: Output, then the RecReady LED from the host",
         [](fakehost::FakeHost& h, CControlSurface* s) {
             h.paramValues[kBus0Armed] = 1.0f;
             s->GetStateMgr()->FindState(kContainer)->SetValue(kBusContainer);
         },
         kFirst,
         {Led(0x11, 1), Led(0x17, 1)}},
        {"write automation on",
         [](fakehost::FakeHost& h, CControlSurface*) { h.writeEnables[kBus0Automation] = TRUE; },
         kSecond,
         {Led(0x0E, 1)}},
        {"read automation on",
         [](fakehost::FakeHost& h, CControlSurface*) { h.readEnables[kBus0Automation] = TRUE; },
         kFirst,
         {Led(0x0D, 1)}},
        {"playing",
         [](fakehost::FakeHost& h, CControlSurface*) { h.transportFlags[kPlayFlag] = TRUE; },
         kSecond,
         {Led(1, 1), Led(2, 0)}},
        {"recording", [](fakehost::FakeHost& h, CControlSurface*) { h.transportFlags[kRecordFlag] = TRUE; }, kFirst,
         kRecordingLeds},
        {"stopped",
         [](fakehost::FakeHost& h, CControlSurface*) {
             h.transportFlags[kPlayFlag] = FALSE;
             h.transportFlags[kRecordFlag] = FALSE;
         },
         kSecond, kStoppedLeds},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.set(host, impl);
        row.set(otherHost, static_cast<CControlSurface*>(other));
        RefreshEach(row.refreshedFirst, kTransportRefresh, row.leds);
    }
}

// A connect darkens its own surface and starts what its LEDs show anew; the
// other surface's LEDs stay as they are, and its refreshes send nothing.
TEST_F(TwoSurfacesTest, AConnectStartsOnlyItsOwnSurfacesLedsAnew)
{
    for (fakehost::FakeHost* h : {&host, &otherHost}) {
        h->transportFlags[kPunchFlag] = TRUE;
        h->transportFlags[kPlayFlag] = TRUE;
    }
    RefreshEach(kFirst, kTransportRefresh, {Led(6, 1), Led(1, 1), Led(2, 0)});

    for (Which reconnected : {kFirst, kSecond}) {
        SCOPED_TRACE(NameOf(reconnected));
        ASSERT_NO_FATAL_FAILURE(Reconnect(reconnected));
        const Which kept = OtherThan(reconnected);
        const struct {
            Which refreshed;
            std::vector<DWORD> leds;
        } refreshes[] = {
            {kept, {}},
            {reconnected, {Led(6, 1), Led(1, 1), Led(2, 0)}},  // Punch ends the device's part; the transport's poll
            {reconnected, {Led(0x17, 0)}},                     // the rest: the RecReady LED of track 1
            {kept, {}},
        };
        for (const auto& refresh : refreshes) {
            host.ClearCalls();
            otherHost.ClearCalls();
            ASSERT_EQ(S_OK, SurfaceOf(refresh.refreshed)->RefreshSurface(kTransportRefresh, 0));
            EXPECT_EQ(refresh.leds, LedsIn(HostOf(refresh.refreshed).ShortMsgs())) << NameOf(refresh.refreshed);
        }
    }
}

// The automation-enabled flag is one for the process: Off on either surface
// toggles it from what it is, and that surface's Off LED shows it.
TEST_F(TwoSurfacesTest, OffOnEitherSurfaceTogglesTheOneAutomationFlag)
{
    const BYTE kOff = 23;
    struct Press {
        Which on;
        BYTE enabledAfter;
        DWORD led;
    };
    const Press presses[] = {
        {kFirst, 0, Led(0x10, 1)}, {kSecond, 1, Led(0x10, 0)}, {kSecond, 0, Led(0x10, 1)}, {kFirst, 1, Led(0x10, 0)}};
    for (const Press& press : presses) {
        SCOPED_TRACE(NameOf(press.on));
        host.ClearCalls();
        otherHost.ClearCalls();
        EXPECT_EQ(S_OK, SurfaceOf(press.on)->MidiInShortMsg(Button(kOff, 1)));
        EXPECT_EQ(S_OK, SurfaceOf(press.on)->MidiInShortMsg(Button(kOff, 0)));
        EXPECT_EQ(press.enabledAfter, IsAutomationEnabled());
        EXPECT_EQ(std::vector<DWORD>{press.led}, LedsIn(HostOf(press.on).ShortMsgs()));
    }
}

TEST_F(TwoSurfacesTest, DestroyingTheCurrentSurfaceLeavesTheOtherWorking)
{
    CGDSurface* first = DeviceOf(surface);
    ASSERT_EQ(DeviceOf(other), GetDeviceSurface());
    DestroyOther();

    const Step steps[] = {
        {"the first surface's refresh still reaches its device", kFirst, kMixerRefresh, kPunchFlag, {Led(6, 1)}, {}},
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
