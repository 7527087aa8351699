// Connect and Disconnect against hosts that offer, refuse or fail each of
// their interfaces.
#include <functional>

#include "SurfaceFixture.h"

using fakehost::Iface;

namespace {

// Indexed by fakehost::Iface, so the entries have to stay in that enum's order. Here 0, 1 and 3 to
// 6 are required, 2 and 7 to 11 optional. An enumerator added at the end without an entry here
// would become false, that is optional.
const bool kRequired[fakehost::IfaceCount] = {true, true,  false, true,  true,  true,
                                              true, false, false, false, false, false};

// Status text queries are left out so that tests can compare the sequence of build, connect and
// disconnect exactly, however often the text is asked for.
std::vector<std::string> DeviceCalls()
{
    std::vector<std::string> calls;
    for (const std::string& call : TestDeviceState().Calls())
        if (call != "GetStatusText")
            calls.push_back(call);
    return calls;
}

}  // namespace

using ConnectTest = SurfaceFixture;

TEST_F(ConnectTest, ConnectsHoldingEveryInterfaceAndDisconnectGivesThemBack)
{
    ASSERT_EQ(S_OK, ConnectToHost());
    EXPECT_TRUE(impl->IsConnected());
    for (int i = 0; i < fakehost::IfaceCount; ++i)
        EXPECT_EQ(1, host.OutstandingRefs(static_cast<Iface>(i))) << fakehost::IfaceName(static_cast<Iface>(i));

    // Queried in the host's order, registered with the identity interface as
    // the IControlSurface, then the value of interface 10 read.
    std::vector<uint64_t> queried;
    // The first argument the fake host logs for a query is the interface's index, which makes the
    // order directly comparable.
    for (const auto& call : host.CallsNamed("QueryInterface"))
        queried.push_back(call.args[0]);
    EXPECT_EQ((std::vector<uint64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), queried);
    auto registered = host.CallsNamed("RegisterSurface");
    ASSERT_EQ(1u, registered.size());
    EXPECT_EQ(static_cast<const void*>(surface), registered[0].sender);
    EXPECT_EQ(1u, host.CallsNamed("GetHostValue").size());
    EXPECT_EQ((std::vector<std::string>{"Build", "OnConnect"}), DeviceCalls());

    ASSERT_EQ(S_OK, surface->Disconnect());
    EXPECT_FALSE(impl->IsConnected());
    EXPECT_EQ(0, host.TotalOutstandingRefs());
    // The log has not been reset since Connect, so the first two entries are still the earlier
    // ones and OnDisconnect is the single new one.
    EXPECT_EQ((std::vector<std::string>{"Build", "OnConnect", "OnDisconnect"}), DeviceCalls());
}

// A required interface that is missing, fails or answers a positive code
// ends Connect with the host's own code; one answered with S_OK and no
// interface has not been given either, and ends Connect with E_NOINTERFACE.
// The device is not built.
TEST_F(ConnectTest, RequiredInterfaceNotGivenEndsConnect)
{
    // query is the code the host answers with, null makes it hand out no interface, and connect is
    // the result expected from Connect. The two codes differ only in the last case, where S_OK
    // cannot be passed on as a failure.
    struct Answer {
        const char* name;
        HRESULT query;
        bool null;
        HRESULT connect;
    };
    const Answer answers[] = {
        {"E_NOINTERFACE", E_NOINTERFACE, false, E_NOINTERFACE},
        {"E_FAIL", E_FAIL, false, E_FAIL},
        {"S_FALSE", S_FALSE, false, S_FALSE},
        {"7", 7, false, 7},
        {"S_OK without an interface", S_OK, true, E_NOINTERFACE},
    };
    for (int i = 0; i < fakehost::IfaceCount; ++i) {
        if (!kRequired[i])
            continue;
        for (const Answer& answer : answers) {
            SCOPED_TRACE(std::string(fakehost::IfaceName(static_cast<Iface>(i))) + " answers " + answer.name);
            fakehost::FakeHost local;
            local.SetQueryResult(static_cast<Iface>(i), answer.query);
            if (answer.null)
                local.SetAnswersNull(static_cast<Iface>(i));
            // The log is shared by the surfaces this loop creates, so it is emptied to let an
            // entry come from this pass alone.
            TestDeviceState().Reset();
            IControlSurface* cs = nullptr;
            ASSERT_EQ(S_OK, NewSurface(&cs));
            EXPECT_EQ(answer.connect, cs->Connect(&local, nullptr));
            EXPECT_FALSE(static_cast<CControlSurface*>(cs)->IsConnected());
            EXPECT_TRUE(DeviceCalls().empty());
            // What was obtained before stays held until Disconnect or the end.
            for (int j = 0; j < i; ++j)
                EXPECT_EQ(1, local.OutstandingRefs(static_cast<Iface>(j)));
            EXPECT_EQ(S_FALSE, cs->RefreshSurface(1, 0));
            // Without a Disconnect, the final Release alone has to give back what the failed
            // Connect still held, before local goes out of scope.
            cs->Release();
            EXPECT_EQ(0, local.TotalOutstandingRefs());
        }
    }
}

TEST_F(ConnectTest, OptionalInterfacesMayBeMissingOrAnswerPositiveCodes)
{
    for (int i = 0; i < fakehost::IfaceCount; ++i) {
        if (kRequired[i])
            continue;
        for (HRESULT answer : {E_NOINTERFACE, E_FAIL, S_FALSE}) {
            SCOPED_TRACE(std::string(fakehost::IfaceName(static_cast<Iface>(i))) + " answers "
                         + std::to_string(answer));
            fakehost::FakeHost local;
            local.SetQueryResult(static_cast<Iface>(i), answer);
            IControlSurface* cs = nullptr;
            ASSERT_EQ(S_OK, NewSurface(&cs));
            EXPECT_EQ(S_OK, cs->Connect(&local, nullptr));
            EXPECT_TRUE(static_cast<CControlSurface*>(cs)->IsConnected());
            // S_FALSE is a success code and comes with a reference, so an optional interface
            // answered that way is held and has to be given back. The same answer for a required
            // interface ends Connect.
            EXPECT_EQ(FAILED(answer) ? 0 : 1, local.OutstandingRefs(static_cast<Iface>(i)));
            cs->Disconnect();
            EXPECT_EQ(0, local.TotalOutstandingRefs());
            cs->Release();
        }
    }
}

TEST_F(ConnectTest, WithoutIdentityInterfaceSurfaceIdStaysZero)
{
    host.SetAbsent(fakehost::Identity);
    ASSERT_EQ(S_OK, ConnectToHost());
    // The dummy value shows that the getter writes null. For an optional interface, absence is
    // reported as S_OK with a null pointer, so callers have to check the pointer as well as the
    // code.
    IHostIdentity* identity = reinterpret_cast<IHostIdentity*>(0x1);
    EXPECT_EQ(S_OK, impl->GetHostIdentity(&identity));
    EXPECT_EQ(nullptr, identity);
    ASSERT_EQ(S_OK, impl->NotifyBankChanged());
    auto notices = host.CallsNamed("NotifyBankChanged");
    ASSERT_EQ(1u, notices.size());
    // No identity interface means no registration and so no assigned id, yet the notice is still
    // sent, carrying 0.
    EXPECT_EQ(0u, notices[0].args[0]);
}

TEST_F(ConnectTest, SurfaceIdFromRegistrationGoesWithBankNotices)
{
    ASSERT_EQ(S_OK, ConnectToHost());
    ASSERT_EQ(S_OK, impl->NotifyBankChanged());
    EXPECT_EQ(host.surfaceIdToAssign, host.CallsNamed("NotifyBankChanged").at(0).args[0]);
    // The host's answer to the notice is handed back to the caller, failures included.
    host.notifyBankChangedResult = E_FAIL;
    EXPECT_EQ(E_FAIL, impl->NotifyBankChanged());
}

TEST_F(ConnectTest, RegisterSurfaceRefusalEndsConnectBeforeBuild)
{
    // S_FALSE is in the list because only S_OK counts as registered; a check with FAILED would let
    // it through.
    for (HRESULT refusal : {S_FALSE, E_ACCESSDENIED}) {
        fakehost::FakeHost local;
        local.registerSurfaceResult = refusal;
        TestDeviceState().Reset();
        IControlSurface* cs = nullptr;
        ASSERT_EQ(S_OK, NewSurface(&cs));
        EXPECT_EQ(refusal, cs->Connect(&local, nullptr));
        EXPECT_TRUE(DeviceCalls().empty());
        // Registration comes before both building the device and reading the host value, so a
        // refusal leaves neither done.
        EXPECT_TRUE(local.CallsNamed("GetHostValue").empty());
        cs->Release();
        EXPECT_EQ(0, local.TotalOutstandingRefs());
    }
}

TEST_F(ConnectTest, FailedBuildStillConnectsDeviceThenDisconnects)
{
    TestDeviceState().buildResult = E_OUTOFMEMORY;
    // Connect reports E_FAIL and not the device's own E_OUTOFMEMORY. The device still gets
    // OnConnect, and the OnDisconnect that follows completes the pair.
    EXPECT_EQ(E_FAIL, ConnectToHost());
    EXPECT_EQ((std::vector<std::string>{"Build", "OnConnect", "OnDisconnect"}), DeviceCalls());
    // Connect has already cleaned up by itself here, unlike the failure over a missing interface,
    // which keeps its references until Disconnect or the last Release.
    EXPECT_EQ(0, host.TotalOutstandingRefs());
    EXPECT_FALSE(impl->IsConnected());
    EXPECT_EQ(S_FALSE, surface->RefreshSurface(1, 0));
}

// A second Connect gives back what the first one held before it asks again;
// when it then fails, the surface is disconnected rather than still marked
// connected to what it gave back.
TEST_F(ConnectTest, FailedReconnectLeavesTheSurfaceDisconnected)
{
    struct Case {
        const char* name;
        // Applied between the two calls of Connect, so the same host accepts the first and fails
        // the second.
        std::function<void(fakehost::FakeHost&)> fail;
        HRESULT result;
    };
    const Case cases[] = {
        {"a required interface is missing", [](fakehost::FakeHost& h) { h.SetAbsent(fakehost::Mixer); }, E_NOINTERFACE},
        {"registration is refused", [](fakehost::FakeHost& h) { h.registerSurfaceResult = E_ACCESSDENIED; },
         E_ACCESSDENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakehost::FakeHost local;
        IControlSurface* cs = nullptr;
        ASSERT_EQ(S_OK, NewSurface(&cs));
        ASSERT_EQ(S_OK, cs->Connect(&local, nullptr));
        c.fail(local);
        EXPECT_EQ(c.result, cs->Connect(&local, nullptr));
        EXPECT_FALSE(static_cast<CControlSurface*>(cs)->IsConnected());
        // A refresh is refused as well, so the surface does not go on using interfaces it has
        // given back.
        EXPECT_EQ(S_FALSE, cs->RefreshSurface(1, 0));
        cs->Release();
        EXPECT_EQ(0, local.TotalOutstandingRefs());
    }
}

// The surface id belongs to one registration: a Connect that does not
// register again sends bank notices with id 0, not the old registration's.
TEST_F(ConnectTest, ConnectWithoutRegistrationForgetsTheEarlierSurfaceId)
{
    ASSERT_EQ(S_OK, ConnectToHost());
    ASSERT_EQ(S_OK, surface->Disconnect());
    host.SetAbsent(fakehost::Identity);
    ASSERT_EQ(S_OK, ConnectToHost());
    ASSERT_EQ(S_OK, impl->NotifyBankChanged());
    // No notice was sent during the first connection, so entry 0 belongs to the second.
    EXPECT_EQ(0u, host.CallsNamed("NotifyBankChanged").at(0).args[0]);
}

// An optional interface answered with success and no interface is simply
// not there.
TEST_F(ConnectTest, OptionalInterfaceAnsweredWithNullIsNotHeld)
{
    host.SetAnswersNull(fakehost::Identity);
    host.SetAnswersNull(fakehost::SurfaceFocus);
    ASSERT_EQ(S_OK, ConnectToHost());
    // Registration goes through the identity interface, so without one it is skipped and Connect
    // still succeeds.
    EXPECT_TRUE(host.CallsNamed("RegisterSurface").empty());
    // Bank notices go through the focus interface; its absence gives E_NOTIMPL, the same answer as
    // before any Connect.
    EXPECT_EQ(E_NOTIMPL, impl->NotifyBankChanged());
}

TEST_F(ConnectTest, ConnectAgainWithoutDisconnectHoldsOneReferenceEach)
{
    ASSERT_EQ(S_OK, ConnectToHost());
    // If the second Connect did not first give back what it held, each count below would be 2.
    ASSERT_EQ(S_OK, ConnectToHost());
    for (int i = 0; i < fakehost::IfaceCount; ++i)
        EXPECT_EQ(1, host.OutstandingRefs(static_cast<Iface>(i)));
}

TEST_F(ConnectTest, NullHostIsRefused)
{
    EXPECT_EQ(E_POINTER, surface->Connect(nullptr, nullptr));
    EXPECT_FALSE(impl->IsConnected());
}

TEST_F(ConnectTest, ConnectWithoutDeviceSucceedsAfterQueries)
{
    // The fixture's surface already has a device, so it is replaced by one created while the
    // factory makes none. The test then casts surface instead of using impl, which was set for the
    // released object.
    surface->Release();
    TestDeviceState().Reset();
    TestDeviceState().createDevice = false;
    ASSERT_EQ(S_OK, NewSurface(&surface));
    EXPECT_EQ(S_OK, ConnectToHost());
    EXPECT_TRUE(static_cast<CControlSurface*>(surface)->IsConnected());
    // Without a device the device-backed methods have nothing to ask.
    DWORD length = 64;
    EXPECT_EQ(E_UNEXPECTED, surface->GetStatusText(nullptr, &length));
    IPersistStream* persist = nullptr;
    ASSERT_EQ(S_OK, surface->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)));
    EXPECT_EQ(E_UNEXPECTED, persist->IsDirty());
    // The missing device decides the answer even though the stream is null too, hence E_UNEXPECTED
    // and not E_POINTER.
    EXPECT_EQ(E_UNEXPECTED, persist->Load(nullptr));
    EXPECT_EQ(E_UNEXPECTED, persist->Save(nullptr, TRUE));
    persist->Release();
}

TEST_F(ConnectTest, GettersHandOutReferencesOnlyWhileHeld)
{
    IHostMixer* mixer = nullptr;
    // A required interface that is not held is an error for its getter, while the optional focus
    // interface below gives S_OK and null.
    EXPECT_EQ(E_UNEXPECTED, impl->GetHostMixer(&mixer));
    EXPECT_EQ(nullptr, mixer);
    EXPECT_EQ(E_POINTER, impl->GetHostMixer(nullptr));
    EXPECT_EQ(E_POINTER, impl->GetHostIdentity(nullptr));
    IHostSurfaceFocus* focus = nullptr;
    EXPECT_EQ(S_OK, impl->GetHostSurfaceFocus(&focus));
    EXPECT_EQ(nullptr, focus);
    EXPECT_EQ(E_NOTIMPL, impl->NotifyBankChanged());

    ASSERT_EQ(S_OK, ConnectToHost());
    ASSERT_EQ(S_OK, impl->GetHostMixer(&mixer));
    // One reference is the surface's own and one belongs to the caller, who has to release it.
    EXPECT_EQ(2, host.OutstandingRefs(fakehost::Mixer));
    mixer->Release();
    IHostRefresh* refresh = nullptr;
    ASSERT_EQ(S_OK, impl->GetHostRefresh(&refresh));
    refresh->RequestRefresh(42);
    refresh->Release();
    EXPECT_EQ(42u, host.CallsNamed("RequestRefresh").at(0).args[0]);
}
