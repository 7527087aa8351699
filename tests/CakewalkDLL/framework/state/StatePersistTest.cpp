// The surface's IPersistStream over the state stream: IsDirty through its
// transitions, and a save and load round trip between two surfaces.
#include "StateTestSupport.h"
#include "StreamTestSupport.h"

using namespace streamtest;

namespace {

// Works through the surface's IPersistStream, so that a save or load passes through both the state
// manager and the device. IsDirty answers S_OK when either the manager is marked changed or the
// device is not clean, and S_FALSE otherwise. SetUp obtains the interface after the fixture has
// made the surface, and TearDown gives it back before the fixture goes. Pairs loaded before the
// device has declared its states are kept until the next connect, which applies them between
// building the device and OnConnect.
class StatePersistTest : public StateFixture {
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        ASSERT_EQ(S_OK, surface->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)));
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, and then there may be no interface
        // to release.
        if (persist)
            persist->Release();
        persist = nullptr;
        StateFixture::TearDown();
    }

    // The bytes are thrown away; callers need only the result and the effect of clear on the
    // changed flag.
    HRESULT SaveTo(BOOL clear)
    {
        MemoryStream stream;
        return persist->Save(stream.get(), clear);
    }

    IPersistStream* persist = nullptr;
};

}  // namespace

TEST_F(StatePersistTest, IsDirtyThroughItsTransitions)
{
    ASSERT_EQ(S_OK, ConnectToHost());
    EXPECT_EQ(S_FALSE, persist->IsDirty());  // nothing registered yet

    CStateShifter& kept = MakeState(1, 3);
    CStateShifter& loose = MakeState(2, 3);
    loose.SetPersistent(FALSE);
    EXPECT_EQ(S_OK, persist->IsDirty());  // registering marks changed

    // The steps form one sequence: each starts from what the previous ones left, so moving or
    // inserting one can change the answers after it.
    struct Step {
        const char* name;
        std::function<void()> action;
        HRESULT dirty;
    };
    const Step steps[] = {
        {"save without clearing", [&] { EXPECT_EQ(S_OK, SaveTo(FALSE)); }, S_OK},
        {"save clearing", [&] { EXPECT_EQ(S_OK, SaveTo(TRUE)); }, S_FALSE},
        {"value of a state that is not persistent", [&] { loose.SetValue(9); }, S_FALSE},
        {"refused value",
         [&] {
             // A disabled state refuses the 9, so the value stays 3 and nothing is marked. The
             // state is enabled again for the later steps.
             kept.SetEnabled(FALSE);
             kept.SetValue(9);
             kept.SetEnabled(TRUE);
         },
         S_FALSE},
        {"skipped same value",
         [&] {
             // Skipping is on for this step alone. With it off, setting the same 3 again further
             // down does mark the manager changed.
             kept.SetSkipIfSame(TRUE);
             kept.SetValue(3);
             kept.SetSkipIfSame(FALSE);
         },
         S_FALSE},
        {"queued change not yet flushed", [&] { Mgr().SetState(1, 8); }, S_FALSE},
        {"the same value told again", [&] { kept.SetValue(3); }, S_OK},
        {"clearing save", [&] { EXPECT_EQ(S_OK, SaveTo(TRUE)); }, S_FALSE},
        {"flushed change", [&] { Mgr().FlushStates(); }, S_OK},
        {"failed save keeps it",
         [&] {
             // The first write comes up short, so the save fails although clearing was asked for,
             // and the mark left by the flushed change has to survive.
             MemoryStream inner;
             FailingStream failing(inner.get());
             failing.shortWriteAt = 0;
             EXPECT_EQ(E_UNEXPECTED, persist->Save(&failing, TRUE));
         },
         S_OK},
        {"clearing save again", [&] { EXPECT_EQ(S_OK, SaveTo(TRUE)); }, S_FALSE},
        {"device holds unsaved settings", [&] { TestDeviceState().isClean = FALSE; }, S_OK},
        {"device clean again", [&] { TestDeviceState().isClean = TRUE; }, S_FALSE},
        {"load applies a persistent value",
         [&] {
             // Loading counts as a change of its own: the value goes from the flushed 8 to 4 and
             // the surface is dirty again.
             MemoryStream stream(Block(Pairs{{1, 4}}));
             EXPECT_EQ(S_OK, persist->Load(stream.get()));
         },
         S_OK},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.action();
        EXPECT_EQ(step.dirty, persist->IsDirty());
    }
    EXPECT_EQ(4, kept.GetValue());
}

TEST_F(StatePersistTest, SaveWritesTheStatesBeforeTheDevice)
{
    MakeState(7, 2);
    MemoryStream stream;
    // Forgets earlier calls, so the list compared below holds just those made by the save.
    TestDeviceState().Reset();
    ASSERT_EQ(S_OK, persist->Save(stream.get(), TRUE));
    EXPECT_EQ(Block(Pairs{{7, 2}}), stream.Contents());
    EXPECT_EQ((std::vector<std::string>{"Save", "RefreshSettings"}), TestDeviceState().Calls());
}

TEST_F(StatePersistTest, FailedStateLoadStopsBeforeTheDevice)
{
    CStateShifter& state = MakeState(7, 2);
    // Version 2 is refused before the pair is applied, so the state keeps its 2 and the device is
    // not asked to load.
    MemoryStream stream(Block(BlockSpec{{{7, 5}}, CLSID_ControlSurface, 2}));
    TestDeviceState().Reset();
    EXPECT_EQ(E_UNEXPECTED, persist->Load(stream.get()));
    EXPECT_EQ(2, state.GetValue());
    EXPECT_TRUE(TestDeviceState().Calls().empty());
}

TEST_F(StatePersistTest, RoundTripIntoAFreshlyConnectedSurface)
{
    ASSERT_EQ(S_OK, ConnectToHost());
    MakeState(1, 0, 0, 2).SetValue(1);
    MakeState(2, 0, 0, 100).SetValue(40);
    // Covers a negative value and an id outside group 0 in the round trip.
    MakeState(0x00010005, 0, -10, 10).SetValue(-6);
    MakeState(12, 0, 0, 20).SetValue(12);
    MakeState(15, 0, 0, 9).SetValue(9);
    MakeState(19, 0, 0, 9).SetValue(4);
    MemoryStream stream;
    ASSERT_EQ(S_OK, persist->Save(stream.get(), TRUE));
    EXPECT_EQ(S_FALSE, persist->IsDirty());

    // A second surface with its own host, declaring its states differently.
    fakehost::FakeHost otherHost;
    IControlSurface* other = nullptr;
    ASSERT_EQ(S_OK,
              com::CreateInstance<CControlSurface>(nullptr, IID_IControlSurface, reinterpret_cast<void**>(&other)));
    auto* otherImpl = static_cast<CControlSurface*>(other);
    ASSERT_EQ(S_OK, other->Connect(&otherHost, reinterpret_cast<HWND>(0x4321)));
    {
        std::vector<std::unique_ptr<CStateShifter>> fresh;
        auto make = [&](DWORD id, int initial, int min, int max) -> CStateShifter& {
            fresh.emplace_back(new CStateShifter(otherImpl, id, initial));
            fresh.back()->SetMin(min);
            fresh.back()->SetMax(max);
            return *fresh.back();
        };
        CStateShifter& container = make(1, 0, 0, 2);
        // The saved 40 is limited to 30 by this surface's own range, which is not part of the
        // stream.
        CStateShifter& offset = make(2, 0, 0, 30);  // smaller range: clamps
        CStateShifter& grouped = make(0x00010005, 0, -10, 10);
        CStateShifter& mode = make(12, 3, 0, 20);
        CStateShifter& notSaved = make(15, 1, 0, 9);
        notSaved.SetPersistent(FALSE);             // keeps its value
        CStateShifter& extra = make(30, 7, 0, 9);  // not in the stream
        // 19 is in the stream but has no state here: its pair is kept for the
        // next declaration (LoadBeforeTheDeviceDeclaredItsStates).

        IPersistStream* otherPersist = nullptr;
        ASSERT_EQ(S_OK, other->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&otherPersist)));
        // The save left the position behind the block; loading from there would find no data.
        stream.Rewind();
        // Connecting has already called the device, and those calls must not show up in the list
        // for the load.
        TestDeviceState().Reset();
        EXPECT_EQ(S_OK, otherPersist->Load(stream.get()));
        EXPECT_EQ((std::vector<std::string>{"Load", "RefreshSettings"}), TestDeviceState().Calls());
        EXPECT_EQ(S_OK, otherPersist->IsDirty());
        otherPersist->Release();

        EXPECT_EQ(1, container.GetValue());
        EXPECT_EQ(30, offset.GetValue());
        EXPECT_EQ(-6, grouped.GetValue());
        EXPECT_EQ(12, mode.GetValue());
        EXPECT_EQ(1, notSaved.GetValue());
        EXPECT_EQ(7, extra.GetValue());
        // Loading a pair does not create a state for its id.
        EXPECT_EQ(nullptr, otherImpl->GetStateMgr()->FindState(19));
    }
    other->Disconnect();
    other->Release();
    // After disconnecting and releasing, the second surface must hold no reference to its host.
    EXPECT_EQ(0, otherHost.TotalOutstandingRefs());
}

TEST_F(StatePersistTest, LoadBeforeTheDeviceDeclaredItsStates)
{
    // The device declares states 3 and 8 when it is built.
    std::vector<std::unique_ptr<CStateShifter>> declared;
    TestDeviceState().onBuild = [&](TestDevice&) {
        // Connecting again runs the build hook again. The guard keeps the same two states, so the
        // value set between the connects can be checked afterwards.
        if (declared.empty()) {
            for (DWORD id : {3u, 8u}) {
                declared.emplace_back(new CStateShifter(impl, id, 0));
                declared.back()->SetMax(100);
            }
        }
        return S_OK;
    };
    TestDeviceState().onDestroy = [&](TestDevice&) { declared.clear(); };

    // No state is declared yet, so all three pairs are kept. Ids 3 and 8 get their states on
    // connecting, 5 does not.
    MemoryStream stream(Block(Pairs{{3, 42}, {5, 7}, {8, 9}}));
    EXPECT_EQ(S_OK, persist->Load(stream.get()));
    // Drops the calls made by the load, leaving the connect sequence to be compared on its own.
    TestDeviceState().calls.clear();
    ASSERT_EQ(S_OK, ConnectToHost());
    // Has to stop the test on failure, because the lines below index into the vector.
    ASSERT_EQ(2u, declared.size());
    EXPECT_EQ(42, declared[0]->GetValue()) << "kept and applied after the declaration";
    EXPECT_EQ(9, declared[1]->GetValue());
    EXPECT_EQ((std::vector<std::string>{"Build", "RefreshSettings", "OnConnect"}), TestDeviceState().Calls())
        << "the device takes up the loaded settings before it shows itself";

    // Applied once: a reconnect leaves the values as they are now, and the
    // pair of an id still without a state after the declaration is dropped.
    declared[0]->SetValue(5);
    // Declared only after the kept pairs were used up. Had the pair for id 5 survived, the
    // reconnect would turn this 0 into 7; the maximum of 100 leaves room for that.
    CStateShifter late(impl, 5, 0);
    late.SetMax(100);
    surface->Disconnect();
    TestDeviceState().calls.clear();
    ASSERT_EQ(S_OK, ConnectToHost());
    EXPECT_EQ(5, declared[0]->GetValue());
    EXPECT_EQ(0, late.GetValue());
    // RefreshSettings is absent this time because no kept pairs were waiting to be applied.
    EXPECT_EQ((std::vector<std::string>{"Build", "OnConnect"}), TestDeviceState().Calls());

    // A load after the declaration applies at once and keeps nothing.
    MemoryStream again(Block(Pairs{{3, 11}}));
    EXPECT_EQ(S_OK, persist->Load(again.get()));
    EXPECT_EQ(11, declared[0]->GetValue());
    surface->Disconnect();
    // The hook refers to the local vector, which is gone before the fixture's TearDown runs.
    TestDeviceState().onDestroy = nullptr;
    // Destroys the states while the surface they were built on still exists.
    declared.clear();
}
