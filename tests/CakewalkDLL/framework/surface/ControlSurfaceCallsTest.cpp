// The host's calls on a control surface other than Connect and Disconnect,
// and the operations the rest of the plug-in uses.
#include <cstring>
#include <memory>

#include "module/ClassIds.h"
#include "state/StateMgr.h"
#include "state/StateShifter.h"
#include "SurfaceFixture.h"

using SurfaceCallsTest = SurfaceFixture;

// A surface that is not connected answers a refresh with S_FALSE and leaves the device alone, both
// before the first Connect and after a Disconnect.
TEST_F(SurfaceCallsTest, RefreshOnlyWhileConnectedAndAfterTheDeviceHook)
{
    EXPECT_EQ(S_FALSE, surface->RefreshSurface(1, 0));
    EXPECT_TRUE(TestDeviceState().Calls().empty());

    ASSERT_EQ(S_OK, ConnectToHost());
    EXPECT_EQ(S_OK, surface->RefreshSurface(3, 0));
    // The device's hook, then the listeners: the transport's poll shows the
    // status on the device's LEDs.
    const std::vector<std::string> calls = TestDeviceState().Calls();
    // Asserted before the indexing below, because calls.size() - 2 is unsigned and would wrap
    // around with fewer than two entries. Just the last two entries are compared, since Connect
    // has already logged device calls such as Build and OnConnect.
    ASSERT_LE(2u, calls.size());
    EXPECT_EQ("OnRefreshSurface 3", calls[calls.size() - 2]);
    EXPECT_EQ("SetTransportLedState 1", calls.back());

    surface->Disconnect();
    // Disconnect itself logs OnDisconnect, so the log is cleared here; otherwise the emptiness
    // check below would fail for a reason unrelated to the refresh.
    TestDeviceState().Reset();
    EXPECT_EQ(S_FALSE, surface->RefreshSurface(1, 0));
    EXPECT_TRUE(TestDeviceState().Calls().empty());
}

TEST_F(SurfaceCallsTest, EachSurfacesRefreshHooksReachItsOwnDevice)
{
    fakehost::FakeHost otherHost;
    IControlSurface* other = nullptr;
    ASSERT_EQ(S_OK, NewSurface(&other));
    ASSERT_EQ(S_OK, ConnectToHost());
    ASSERT_EQ(S_OK, other->Connect(&otherHost, reinterpret_cast<HWND>(0x4321)));
    // Both casts are unchecked: the lambda may be given only surfaces that NewSurface made with a
    // TestDevice behind them.
    auto device = [](IControlSurface* s) {
        return static_cast<TestDevice*>(static_cast<CControlSurface*>(s)->GetSurfaceImp());
    };
    // Makes the two hosts' transports differ, so that the LED value tells which host was read: 3
    // on the other device against 1 on the fixture's own.
    otherHost.transportFlags[3] = TRUE;  // recording

    EXPECT_EQ(S_OK, surface->RefreshSurface(3, 0));
    EXPECT_EQ(S_OK, other->RefreshSurface(2, 0));
    EXPECT_EQ(S_OK, surface->RefreshSurface(1, 0));
    // The second refresh of this surface logs its hook but no LED call, because the transport
    // status already shown has not changed since the first refresh.
    EXPECT_EQ((std::vector<std::string>{"OnRefreshSurface 3", "SetTransportLedState 1", "OnRefreshSurface 1"}),
              device(surface)->HookCalls());
    EXPECT_EQ((std::vector<std::string>{"OnRefreshSurface 2", "SetTransportLedState 3"}), device(other)->HookCalls());

    // otherHost lives on this test's stack, so the surface has to give back its references before
    // the test returns. A count of 0 from Release shows that nothing else still holds the surface.
    other->Disconnect();
    EXPECT_EQ(0u, other->Release());
    EXPECT_EQ(0, otherHost.TotalOutstandingRefs());
}

TEST_F(SurfaceCallsTest, EachSurfacesLoadAndSaveHandTheSettingsRefreshItsOwnDevice)
{
    IControlSurface* other = nullptr;
    ASSERT_EQ(S_OK, NewSurface(&other));
    auto device = [](IControlSurface* s) {
        return static_cast<TestDevice*>(static_cast<CControlSurface*>(s)->GetSurfaceImp());
    };
    IStream* stream = nullptr;
    // TRUE ties the memory to the stream, so the single Release after the loop frees both.
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    // The unequal number of turns makes a mix-up visible: two turns of a save and a load give
    // surface four hook calls, one turn gives other two.
    for (IControlSurface* persisted : {surface, other, surface}) {
        IPersistStream* persist = nullptr;
        ASSERT_EQ(S_OK, persisted->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)));
        LARGE_INTEGER start{};
        stream->Seek(start, STREAM_SEEK_SET, nullptr);
        EXPECT_EQ(S_OK, persist->Save(stream, TRUE));
        // Save and Load work from the stream's current position. Without this rewind, Load would
        // start behind the bytes that Save has just written.
        stream->Seek(start, STREAM_SEEK_SET, nullptr);
        EXPECT_EQ(S_OK, persist->Load(stream));
        persist->Release();
    }
    stream->Release();
    // A save and a load for each time a surface was persisted.
    EXPECT_EQ(std::vector<std::string>(4, "RefreshSettings"), device(surface)->HookCalls());
    EXPECT_EQ(std::vector<std::string>(2, "RefreshSettings"), device(other)->HookCalls());
    EXPECT_EQ(0u, other->Release());
}

TEST_F(SurfaceCallsTest, RefreshAppliesQueuedStateChanges)
{
    // The surface has to be connected, since an unconnected refresh returns S_FALSE and would not
    // show the queued value being applied.
    ASSERT_EQ(S_OK, ConnectToHost());
    CStateShifter state(impl, 0x00020001, 0);
    state.SetMax(10);
    impl->GetStateMgr()->SetState(0x00020001, 7);
    // SetState on the manager only queues the 7. The shifter reads the old value until the refresh
    // flushes the queue.
    EXPECT_EQ(0, state.GetValue());
    ASSERT_EQ(S_OK, surface->RefreshSurface(0, 0));
    EXPECT_EQ(7, state.GetValue());
}

TEST_F(SurfaceCallsTest, MidiInReachesDeviceEvenBeforeConnectAndSendsNothing)
{
    // A short message is packed with its status in the lowest byte: 0x7F00A0 is A0, then 00, then
    // 7F.
    EXPECT_EQ(S_OK, surface->MidiInShortMsg(0x7F00A0));
    BYTE sysex[] = {0xF0, 0x01, 0xF7};
    EXPECT_EQ(S_OK, surface->MidiInLongMsg(3, sysex));
    EXPECT_EQ((std::vector<std::string>{"OnRawMidiMsg 7F00A0", "OnRawLongMsg 3"}), TestDeviceState().Calls());
    EXPECT_TRUE(host.Calls().empty());
}

TEST_F(SurfaceCallsTest, LongMessageWithoutBytesIsRefused)
{
    // Null is refused only when the length claims that there are bytes: 5 with null gives
    // E_POINTER, while 0 with null is an empty message and succeeds.
    EXPECT_EQ(E_POINTER, surface->MidiInLongMsg(5, nullptr));
    EXPECT_TRUE(TestDeviceState().Calls().empty());
    EXPECT_EQ(S_OK, surface->MidiInLongMsg(0, nullptr));
}

TEST_F(SurfaceCallsTest, StatusTextFitsTheCallersBuffer)
{
    TestDeviceState().statusText = "Glidedeck";  // nine characters
    // The length argument goes in as the buffer's capacity and comes back as the bytes used, which
    // is the smaller of the capacity and the text with its terminator. For nine characters,
    // capacity 4 gives 4, 9 gives 9 without room for a terminator, and 64 gives 10.
    struct Case {
        DWORD capacity;
        bool withBuffer;
        DWORD expectedLength;
        const char* expectedBytes;  // the capacity's bytes
        size_t expectedSize;
    };
    const Case cases[] = {
        {4, true, 4, "Glid", 4},
        {4, false, 4, nullptr, 0},
        {9, true, 9, "Glidedeck", 9},
        {10, true, 10, "Glidedeck\0", 10},
        {64, true, 10, "Glidedeck", 10},
        {64, false, 10, nullptr, 0},
        {0, true, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity) + (c.withBuffer ? " with buffer" : " without buffer"));
        char buffer[80];
        // The filler makes untouched bytes recognisable, both for the zero padding and for the
        // byte just behind the capacity.
        std::memset(buffer, 'x', sizeof buffer);
        DWORD length = c.capacity;
        ASSERT_EQ(S_OK, surface->GetStatusText(c.withBuffer ? buffer : nullptr, &length));
        EXPECT_EQ(c.expectedLength, length);
        // Without a buffer the call is a pure length query, so there are no bytes to compare.
        if (!c.withBuffer)
            continue;
        // Compared as raw bytes because a truncated text has no terminator; a string comparison
        // would run on into the filler.
        EXPECT_EQ(0, std::memcmp(buffer, c.expectedBytes, c.expectedSize));
        // What is left of the capacity has to be zeroed, not left as it was: with capacity 64,
        // bytes 10 to 63.
        for (DWORD i = static_cast<DWORD>(c.expectedSize); i < c.capacity; ++i)
            EXPECT_EQ('\0', buffer[i]) << "byte " << i;
        // Reading this index stays inside the array, since the largest capacity is 64 and the
        // buffer has 80 bytes. A new case needs a capacity below 80.
        EXPECT_EQ('x', buffer[c.capacity]) << "wrote past the capacity";
    }
    EXPECT_EQ(E_POINTER, surface->GetStatusText(nullptr, nullptr));
}

TEST_F(SurfaceCallsTest, NoEchoMaskAndNullPointers)
{
    // Both variables start with the opposite of what is expected, so the checks pass only if the
    // call really writes them.
    WORD mask = 0;
    BOOL noEchoSysx = TRUE;
    EXPECT_EQ(S_OK, surface->GetNoEchoMask(&mask, &noEchoSysx));
    EXPECT_EQ(1, mask);
    EXPECT_EQ(FALSE, noEchoSysx);
    EXPECT_EQ(E_POINTER, surface->GetNoEchoMask(nullptr, &noEchoSysx));
    EXPECT_EQ(E_POINTER, surface->GetNoEchoMask(&mask, nullptr));
}

TEST_F(SurfaceCallsTest, PersistStreamBasics)
{
    IPersistStream* persist = nullptr;
    ASSERT_EQ(S_OK, surface->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)));
    ULARGE_INTEGER size{};
    EXPECT_EQ(S_OK, persist->GetSizeMax(&size));
    EXPECT_EQ(4096u, size.QuadPart);
    EXPECT_EQ(E_POINTER, persist->GetSizeMax(nullptr));
    CLSID id{};
    EXPECT_EQ(S_OK, persist->GetClassID(&id));
    // By COM convention this is the class a container stores beside the data in order to create
    // the object again, so it has to name the surface and not its property page.
    EXPECT_TRUE(IsEqualCLSID(CLSID_ControlSurface, id));
    EXPECT_EQ(E_POINTER, persist->GetClassID(nullptr));
    persist->Release();
}

TEST_F(SurfaceCallsTest, DirtyWhenTheDeviceHoldsUnsavedSettings)
{
    IPersistStream* persist = nullptr;
    ASSERT_EQ(S_OK, surface->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)));
    // IsDirty answers in the COM manner, where S_OK means that there are unsaved changes and
    // S_FALSE means that there are none. A device that is not clean therefore gives S_OK.
    TestDeviceState().isClean = FALSE;
    EXPECT_EQ(S_OK, persist->IsDirty());
    persist->Release();
}

TEST_F(SurfaceCallsTest, DeviceLoadAndSaveFailuresSkipTheSettingsHook)
{
    IPersistStream* persist = nullptr;
    ASSERT_EQ(S_OK, surface->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)));
    IStream* stream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));

    // The device's own error code has to come back from Save unchanged, and likewise from Load
    // below.
    TestDeviceState().saveResult = STG_E_MEDIUMFULL;
    EXPECT_EQ(STG_E_MEDIUMFULL, persist->Save(stream, TRUE));
    TestDeviceState().saveResult = S_OK;
    EXPECT_EQ(S_OK, persist->Save(stream, TRUE));
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    TestDeviceState().loadResult = E_FAIL;
    EXPECT_EQ(E_FAIL, persist->Load(stream));
    // Rewound again so that the second Load starts at the beginning wherever the failed one left
    // the position.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    TestDeviceState().loadResult = S_OK;
    EXPECT_EQ(S_OK, persist->Load(stream));

    // Keeps just the three names whose order matters, so that other calls in the device's log
    // cannot disturb the comparison.
    std::vector<std::string> calls;
    for (const std::string& call : TestDeviceState().Calls())
        if (call == "Load" || call == "Save" || call == "RefreshSettings")
            calls.push_back(call);
    // Each failed attempt shows up as a lone Save or Load; RefreshSettings follows only the
    // successful second attempt of each pair.
    EXPECT_EQ((std::vector<std::string>{"Save", "Save", "RefreshSettings", "Load", "Load", "RefreshSettings"}), calls);
    stream->Release();
    persist->Release();
}

TEST_F(SurfaceCallsTest, PropertyPagesNameThePropertyPageClass)
{
    ISpecifyPropertyPages* pages = nullptr;
    ASSERT_EQ(S_OK, surface->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)));
    CAUUID result{};
    ASSERT_EQ(S_OK, pages->GetPages(&result));
    // Asserted so that pElems[0] is not read from an empty array.
    ASSERT_EQ(1u, result.cElems);
    EXPECT_TRUE(IsEqualCLSID(CLSID_ControlSurfacePropPage, result.pElems[0]));
    // GetPages allocates the array with the COM task allocator and hands it to the caller, who has
    // to free it.
    CoTaskMemFree(result.pElems);
    EXPECT_EQ(E_POINTER, pages->GetPages(nullptr));
    pages->Release();
}

TEST_F(SurfaceCallsTest, InterfaceMapAnswersTheSurfacesInterfaces)
{
    const IID* answered[] = {
        &IID_IUnknown,      &IID_IDispatch,      &IID_IControlSurface,      &IID_ISurfaceParamMapping,
        &IID_ICSProperties, &IID_IPersistStream, &IID_ISpecifyPropertyPages};
    IUnknown* identity = nullptr;
    ASSERT_EQ(S_OK, surface->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
    for (const IID* iid : answered) {
        IUnknown* unknown = nullptr;
        ASSERT_EQ(S_OK, surface->QueryInterface(*iid, reinterpret_cast<void**>(&unknown)));
        IUnknown* back = nullptr;
        // COM requires a query for IUnknown to give the same pointer from whichever interface it
        // starts, since clients compare these pointers to tell objects apart.
        ASSERT_EQ(S_OK, unknown->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)));
        EXPECT_EQ(identity, back) << "every interface leads back to one identity";
        back->Release();
        unknown->Release();
    }
    identity->Release();
    // Starts as a non-null dummy so that the last check proves the failed query clears the pointer
    // instead of leaving it alone.
    IUnknown* none = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(E_NOINTERFACE, surface->QueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&none)));
    EXPECT_EQ(nullptr, none);
}

TEST_F(SurfaceCallsTest, MidiOutputGoesThroughTheKeptHostInterfaceOnly)
{
    BYTE bytes[] = {0xF0, 0x7F, 0xF7};
    // Before Connect there is no host output to send through, so both calls fail with E_UNEXPECTED
    // instead of dropping the message silently.
    EXPECT_EQ(E_UNEXPECTED, impl->MidiOutShortMsg(0x640091));
    EXPECT_EQ(E_UNEXPECTED, impl->MidiOutLongMsg(3, bytes));

    ASSERT_EQ(S_OK, ConnectToHost());
    // An unusual success code shows that the host's result is passed on as it is and not turned
    // into S_OK.
    host.sendResult = S_FALSE;
    EXPECT_EQ(S_FALSE, impl->MidiOutShortMsg(0x640091));
    EXPECT_EQ(S_FALSE, impl->MidiOutLongMsg(3, bytes));
    EXPECT_EQ((std::vector<DWORD>{0x640091}), host.ShortMsgs());
    EXPECT_EQ((std::vector<std::vector<BYTE>>{{0xF0, 0x7F, 0xF7}}), host.LongMsgs());
    // The host is told which surface sends by the same IControlSurface pointer that it holds
    // itself.
    EXPECT_EQ(static_cast<const void*>(surface), host.CallsNamed("SendShortMsg").at(0).sender);

    surface->Disconnect();
    EXPECT_EQ(E_UNEXPECTED, impl->MidiOutShortMsg(0x640091));
    // The count still stands at the one message sent while connected, so the refused one did not
    // reach the host.
    EXPECT_EQ(1u, host.ShortMsgs().size());
}

TEST_F(SurfaceCallsTest, AClosedOutputSendsNothingUntilTheNextConnect)
{
    BYTE bytes[] = {0xF0, 0x7F, 0xF7};
    ASSERT_EQ(S_OK, ConnectToHost());
    host.ClearCalls();
    // Closing stops the output while the surface stays connected, so the refusals below come from
    // the closed output and not from a missing connection.
    impl->CloseMidiOut();
    EXPECT_EQ(E_UNEXPECTED, impl->MidiOutShortMsg(0x640091));
    EXPECT_EQ(E_UNEXPECTED, impl->MidiOutLongMsg(3, bytes));
    EXPECT_TRUE(host.ShortMsgs().empty());
    EXPECT_TRUE(host.LongMsgs().empty());
    // Closing gives nothing back: the disconnect releases the interface in
    // its place among the others.
    EXPECT_EQ(1, host.OutstandingRefs(fakehost::MidiOut));

    // The host connects the surface again without a disconnect.
    ASSERT_EQ(S_OK, ConnectToHost());
    host.ClearCalls();
    EXPECT_EQ(S_OK, impl->MidiOutShortMsg(0x640091));
    EXPECT_EQ(S_OK, impl->MidiOutLongMsg(3, bytes));
    EXPECT_EQ((std::vector<DWORD>{0x640091}), host.ShortMsgs());
    EXPECT_EQ((std::vector<std::vector<BYTE>>{{0xF0, 0x7F, 0xF7}}), host.LongMsgs());
    surface->Disconnect();
}

TEST_F(SurfaceCallsTest, TrackParam13ReadsTheHostMixer)
{
    EXPECT_FALSE(impl->IsTrackParam13Set(0, 2));
    ASSERT_EQ(S_OK, ConnectToHost());
    host.paramValues[{0, 2, 13, 0}] = 0.75f;
    host.paramValues[{0, 3, 13, 0}] = 0.5f;
    // 0.75 counts as set, while exactly 0.5 does not, so the comparison is a strict one at the
    // halfway value.
    EXPECT_TRUE(impl->IsTrackParam13Set(0, 2));
    EXPECT_FALSE(impl->IsTrackParam13Set(0, 3));
    EXPECT_FALSE(impl->IsTrackParam13Set(4, 2));  // tracks only
    EXPECT_FALSE(impl->IsTrackParam13Set(0, 9));  // the host has no value: 0.0
}
