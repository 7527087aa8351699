// The container bank shifter: its maximum from the host's strip, insert and
// parameter counts; the clamp, the announcements to the host and the
// surface's focus; the raw store while the state manager loads; and the
// re-applications on a container change and on every second host refresh,
// which never replace or undo a change made before their flush.
#include <cmath>
#include <functional>
#include <limits>

#include "mixer/SonarContainerBankShifter.h"
#include "MixerTestSupport.h"
#include "state/StateListener.h"
#include "state/StateMgr.h"

using namespace mixertest;

namespace {

// The shifters under test are in group 1 and follow the container of group
// 0: the container is state 1, the selected track, bus and mains strips are
// states 3, 5 and 7, the selected insert state 9.
constexpr WORD kGroup = 1, kContainerGroup = 0;
constexpr DWORD kContainer = 1, kSelectedTrack = 3, kSelectedBus = 5, kSelectedInsert = 9;
constexpr int kOnTracks = 0, kOnBuses = 1;

// The group fills the upper 16 bits and the index the lower 16, so index 4 in group 1 is 0x10004.
// States of group 0 have an upper half of 0, which is why kContainer and the selected states can
// be used as plain ids.
DWORD ShifterId(WORD index) { return (DWORD{kGroup} << 16) | index; }

// Keeps the values a state reports, in order. An empty list means the state was not applied at
// all, which the value alone cannot show when a re-application leaves it unchanged.
class ToldValues final : public CStateListener {
public:
    ToldValues(CControlSurface* surface, CStateShifter* state) : CStateListener(surface, state) {}
    HRESULT OnStateChange(int value) override
    {
        told.push_back(value);
        return S_OK;
    }
    std::vector<int> told;
};

class BankShifterTest : public MixerFixture {
protected:
    void SetUp() override
    {
        MixerFixture::SetUp();
        host.AddStrips(kTracks, 10);
        host.AddStrips(kBuses, 3);
        host.AddStrips(kMains, 1);
        // The selections accept up to 100 so that a test can select the strips it needs without
        // regard to the host's counts. The container accepts 0 to 2; tests that need a container
        // outside the known ones raise its maximum first.
        for (DWORD id : {kContainer, kSelectedTrack, kSelectedBus, kSelectedInsert}) {
            groupStates.emplace_back(new CStateShifter(impl, id, 0));
            groupStates.back()->SetMax(id == kContainer ? 2 : 100);
        }
        host.ClearCalls();
    }

    void TearDown() override
    {
        // The shifters and listeners made by a test go first, then the states of group 0 they
        // follow, and the base fixture last, because all of them were built on its surface.
        DropAll();
        groupStates.clear();
        MixerFixture::TearDown();
    }

    // Dereferences the lookup directly, so the id must belong to a state that exists at the time
    // of the call.
    CStateShifter& State(DWORD id) { return *Mgr().FindState(id); }
    CStateMgr& Mgr() { return *impl->GetStateMgr(); }

    // The shifter is kept by Make until DropAll, so the returned reference is valid up to then.
    // Its construction records a re-application; tests that watch a later one flush the states
    // first.
    CSonarContainerBankShifter& Shifter(WORD index, DWORD bankSize, BOOL acrossAllStrips = FALSE, int initial = 0)
    {
        return Make<CSonarContainerBankShifter>(impl, index, bankSize, initial, kGroup, kContainerGroup,
                                                acrossAllStrips);
    }

    ToldValues& Listen(CStateShifter& state) { return Make<ToldValues>(impl, &state); }

    std::vector<std::unique_ptr<CStateShifter>> groupStates;
};

}  // namespace

// The expected maxima follow two patterns. An offset (even index) ends at the count less the bank
// size, with 0 as the floor: ten tracks in a bank of 8 give 2, three buses give 0. A selection
// (odd index) ends at the count less one whatever the bank size, so ten tracks give 9.
TEST_F(BankShifterTest, MaximumFromTheHostsCounts)
{
    // Inserts: track 0 three, track 2 four (insert 1 with 20 parameters),
    // track 1 one (30 parameters), track 5 six; bus 1 two.
    host.paramValues[{kTracks, 0, 27, 0}] = 3.0f;
    host.paramValues[{kTracks, 1, 27, 0}] = 1.0f;
    host.paramValues[{kTracks, 1, 28, 0}] = 30.0f;
    host.paramValues[{kTracks, 2, 27, 0}] = 4.0f;
    host.paramValues[{kTracks, 2, 28, 1}] = 20.0f;
    host.paramValues[{kTracks, 5, 27, 0}] = 6.0f;
    // Buses 0 and 2 report counts that no integer can hold. Not-a-number has to end as a maximum
    // of 0, and 1e12 as 0xFFFE, which is the last index of a count held at 65535.
    host.paramValues[{kBuses, 0, 27, 0}] = std::numeric_limits<float>::quiet_NaN();
    host.paramValues[{kBuses, 1, 27, 0}] = 2.0f;
    host.paramValues[{kBuses, 2, 27, 0}] = 1e12f;
    struct Case {
        const char* name;
        WORD index;
        DWORD bankSize;
        BOOL across;
        int container, selected;  // the selected strip of that container
        int max;
    };
    // Across all tracks the largest single count decides: six inserts on track 5 give 5, and 30
    // parameters on track 1 give 29, although track 2 is selected. With container 7 the selection
    // is ignored as well, and the three inserts of track 0 give 2.
    const Case cases[] = {
        {"track offset, bank of 1: ten tracks", 2, 1, FALSE, kOnTracks, 2, 9},
        {"track offset, bank of 8", 2, 8, FALSE, kOnTracks, 2, 2},
        {"selected track", 3, 8, FALSE, kOnTracks, 2, 9},
        {"bus offset, a bank larger than the buses", 4, 8, FALSE, kOnTracks, 2, 0},
        {"selected bus of three", 5, 8, FALSE, kOnTracks, 2, 2},
        {"mains offset", 6, 1, FALSE, kOnTracks, 2, 0},
        {"selected mains strip", 7, 8, FALSE, kOnTracks, 2, 0},
        {"insert offset, bank of 1: four inserts", 8, 1, FALSE, kOnTracks, 2, 3},
        {"insert offset, bank of 8", 8, 8, FALSE, kOnTracks, 2, 0},
        {"selected insert", 9, 8, FALSE, kOnTracks, 2, 3},
        {"insert parameter offset, bank of 8: twenty", 10, 8, FALSE, kOnTracks, 2, 12},
        {"selected insert parameter", 11, 8, FALSE, kOnTracks, 2, 19},
        {"a track without inserts has no parameters", 10, 8, FALSE, kOnTracks, 3, 0},
        {"inserts across all tracks", 9, 8, TRUE, kOnTracks, 2, 5},
        {"insert parameters across all tracks", 11, 8, TRUE, kOnTracks, 2, 29},
        {"inserts of the selected bus", 9, 8, FALSE, kOnBuses, 1, 1},
        {"an insert count beyond the integers", 9, 8, FALSE, kOnBuses, 2, 0xFFFE},
        {"an insert count that is not a number", 9, 8, FALSE, kOnBuses, 0, 0},
        {"a container that is none: track 0", 9, 8, FALSE, 7, 2, 2},
        {"an index without a range", 12, 1, FALSE, kOnTracks, 2, 0},
    };
    // Without the wider maximum, the case with container 7 would be clamped to a real container
    // and test nothing new.
    State(kContainer).SetMax(7);
    // The parameter cases count the parameters of insert 1, so track 2 answers with the 20 stored
    // for that insert.
    State(kSelectedInsert).ApplyValue(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State(kContainer).ApplyValue(c.container);
        State(c.container == kOnBuses ? kSelectedBus : kSelectedTrack).ApplyValue(c.selected);
        CSonarContainerBankShifter& shifter = Shifter(c.index, c.bankSize, c.across);
        EXPECT_EQ(0, shifter.GetMin());
        EXPECT_EQ(c.max, shifter.GetMax());
        // Several cases use the same index, 9 for example, so the shifter has to be gone before
        // the next one takes the same id.
        DropAll();
    }
}

TEST_F(BankShifterTest, ClampsAnnouncesAndNotifiesTheSurfaceFocus)
{
    CSonarContainerBankShifter& offset = Shifter(2, 1);
    ToldValues& listener = Listen(offset);
    struct Step {
        const char* name;
        int request;
        HRESULT result;
        int value;
        size_t announced;  // method 6 of the refresh interface, with 0
        std::vector<int> told;
    };
    // The steps share one shifter with the range 0 to 9, and each starts from the value the step
    // before left. The announcement depends on the request before clamping: 12 differs from the
    // held 9 and is announced although the value stays 9, while a request for 9 is not. The
    // listener is told in both cases.
    const Step steps[] = {
        {"beyond the range", 12, S_OK, 9, 1, {9}},
        {"beyond it again: the request differs", 12, S_OK, 9, 1, {9}},
        {"the current value", 9, S_OK, 9, 0, {9}},
        {"below 0", -1, S_OK, 0, 1, {0}},
        {"within", 4, S_OK, 4, 1, {4}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        host.ClearCalls();
        listener.told.clear();
        EXPECT_EQ(step.result, offset.SetValue(step.request));
        EXPECT_EQ(step.value, offset.GetValue());
        EXPECT_EQ(step.told, listener.told);
        const auto announced = Calls("RefreshSlot6");
        ASSERT_EQ(step.announced, announced.size());
        for (const fakehost::Call& call : announced)
            EXPECT_EQ(0u, call.args.at(0));
        const auto notified = Calls("NotifyBankChanged");
        ASSERT_EQ(1u, notified.size()) << "whether or not the value changed";
        EXPECT_EQ(host.surfaceIdToAssign, notified[0].args.at(0));
    }
}

TEST_F(BankShifterTest, WithoutTheHostsInterfaces)
{
    CSonarContainerBankShifter& offset = Shifter(2, 1);
    offset.SetValue(5);
    // Disconnecting takes the host mixer away, and the maximum turns negative. The lower bound of
    // 0 wins over it, so a request for 7 ends at 0 and still returns S_OK.
    surface->Disconnect();
    EXPECT_LT(offset.GetMax(), 0);
    EXPECT_EQ(S_OK, offset.SetValue(7));
    EXPECT_EQ(0, offset.GetValue()) << "without the host mixer the range is empty";

    // The interface has to be missing before the surface connects again. The mixer is back by
    // then, so 7 fits the range 0 to 9 and is kept; only the focus notification drops out.
    host.SetAbsent(fakehost::SurfaceFocus);
    ASSERT_EQ(S_OK, ConnectToHost());
    host.ClearCalls();
    EXPECT_EQ(S_OK, offset.SetValue(7));
    EXPECT_EQ(7, offset.GetValue());
    EXPECT_TRUE(Calls("NotifyBankChanged").empty());
}

TEST_F(BankShifterTest, ConstructionAnnouncesAndRecordsAReapplication)
{
    // 40 is far beyond the maximum of 9, so the test can tell the raw store at construction from
    // the clamp that the first flush applies.
    CSonarContainerBankShifter& offset = Shifter(2, 1, FALSE, 40);
    EXPECT_EQ(1u, Calls("RefreshSlot6").size());
    EXPECT_EQ(40, offset.GetValue()) << "the initial value is stored as given";
    Mgr().FlushStates();
    EXPECT_EQ(9, offset.GetValue());
}

TEST_F(BankShifterTest, LoadingStoresRawAndAContainerChangeClamps)
{
    CSonarContainerBankShifter& offset = Shifter(2, 1);
    // Uses up the re-application recorded by the construction. Otherwise the flush after the load
    // would clamp the 40 at once, and the check that it stays would fail.
    Mgr().FlushStates();
    ToldValues& listener = Listen(offset);
    host.ClearCalls();
    Mgr().ApplyLoadedStates({{ShifterId(2), 40}});
    EXPECT_EQ(40, offset.GetValue());
    EXPECT_TRUE(listener.told.empty());
    EXPECT_TRUE(host.Calls().empty()) << "no host call while loading";

    Mgr().FlushStates();
    EXPECT_EQ(40, offset.GetValue()) << "nothing re-applies it yet";
    // SetState only queues the container. The next flush applies it, and the re-application this
    // causes runs in that same flush, bringing 40 down to 9.
    Mgr().SetState(kContainer, kOnTracks);
    Mgr().FlushStates();
    EXPECT_EQ(9, offset.GetValue());
    EXPECT_EQ(std::vector<int>{9}, listener.told);
}

TEST_F(BankShifterTest, ContainerChangeReappliesEveryShifterOfTheGroupInTheSameFlush)
{
    CSonarContainerBankShifter& trackOffset = Shifter(2, 1);
    CSonarContainerBankShifter& selectedTrack = Shifter(3, 8);
    CSonarContainerBankShifter& busOffset = Shifter(4, 1);
    CSonarContainerBankShifter& selectedBus = Shifter(5, 8);
    Mgr().FlushStates();
    trackOffset.SetValue(9);
    selectedTrack.SetValue(9);
    busOffset.SetValue(2);
    selectedBus.SetValue(2);
    // The host shrinks after the values were set, so all four are now out of range and nothing has
    // corrected them yet. Five tracks with a bank of 1 leave 4 as the highest offset, one bus
    // leaves 0. The track shifters must follow too, although the container moves to the buses.
    host.stripCounts[kTracks] = 5;
    host.stripCounts[kBuses] = 1;
    host.ClearCalls();

    Mgr().SetState(kContainer, kOnBuses);
    Mgr().FlushStates();
    EXPECT_EQ(kOnBuses, State(kContainer).GetValue());
    EXPECT_EQ(4, trackOffset.GetValue());
    EXPECT_EQ(4, selectedTrack.GetValue());
    EXPECT_EQ(0, busOffset.GetValue());
    EXPECT_EQ(0, selectedBus.GetValue());
    EXPECT_EQ(4u, Calls("RefreshSlot6").size()) << "each announces the container change";
    EXPECT_EQ(4u, Calls("NotifyBankChanged").size());
}

TEST_F(BankShifterTest, EverySecondRefreshReappliesTheCurrentContainersOffset)
{
    State(kContainer).ApplyValue(kOnBuses);
    CSonarContainerBankShifter& trackOffset = Shifter(2, 1);
    CSonarContainerBankShifter& busOffset = Shifter(4, 1);
    CSonarContainerBankShifter& mainsOffset = Shifter(6, 1);
    CSonarContainerBankShifter& selectedBus = Shifter(5, 8);
    Mgr().FlushStates();
    // The positions in this array are the numbers collected below: 0 track offset, 1 bus offset, 2
    // mains offset, 3 selected bus. The listeners are attached after the flush, so the
    // re-applications from construction are not seen.
    ToldValues* told[] = {&Listen(trackOffset), &Listen(busOffset), &Listen(mainsOffset), &Listen(selectedBus)};

    surface->RefreshSurface(1, 0);  // not for bank shifters: not counted
    std::vector<std::vector<size_t>> reapplied;
    for (int refresh = 0; refresh < 6; ++refresh) {
        for (ToldValues* listener : told)
            listener->told.clear();
        // The surface flushes its states within this call, so a re-application recorded by the
        // refresh has already reached the listeners when they are read.
        surface->RefreshSurface(4, 0);
        std::vector<size_t> which;
        for (size_t i = 0; i < std::size(told); ++i)
            if (!told[i]->told.empty())
                which.push_back(i);
        reapplied.push_back(which);
    }
    // The bus offset (1) on the 1st, 3rd and 5th refresh; nobody else.
    EXPECT_EQ((std::vector<std::vector<size_t>>{{1}, {}, {1}, {}, {1}, {}}), reapplied);
}

TEST_F(BankShifterTest, RefreshReappliesOnlyOnOrdinaryRefreshesOutsideALoad)
{
    // Hands the bus offset a refresh while a loaded state takes its value:
    // the load is under way then.
    struct RefreshWhileLoading final : CStateListener {
        RefreshWhileLoading(CControlSurface* surface, CStateShifter* loaded, CSonarContainerBankShifter& shifter)
            : CStateListener(surface, loaded), target(shifter)
        {
        }
        HRESULT OnStateChange(int) override
        {
            // Calls the shifter directly, in the middle of ApplyLoadedStates, because a refresh
            // sent after that call returned would no longer fall within the load.
            target.RefreshFromHost(4, 0);
            return S_OK;
        }
        CSonarContainerBankShifter& target;
    };
    const DWORD kLoadedState = 60;
    struct Case {
        const char* name;
        int container;
        std::function<void(CSonarContainerBankShifter&)> refresh;
        bool reapplied;
    };
    const Case cases[] = {
        {"ordinary refresh, on buses", kOnBuses, [](CSonarContainerBankShifter& s) { s.RefreshFromHost(4, 0); }, true},
        {"a refresh carrying a cookie", kOnBuses, [](CSonarContainerBankShifter& s) { s.RefreshFromHost(4, 9); },
         false},
        {"a container that is none", 3, [](CSonarContainerBankShifter& s) { s.RefreshFromHost(4, 0); }, false},
        {"while the states load", kOnBuses,
         [&](CSonarContainerBankShifter& s) {
             // The loaded state is a plain state shifter because it tells its listeners during a
             // load, whereas a bank shifter stores the value silently. The assertion on its value
             // proves that the load really ran.
             CStateShifter& loaded = Make<CStateShifter>(impl, kLoadedState, 0);
             loaded.SetMax(1);
             Make<RefreshWhileLoading>(impl, &loaded, s);
             Mgr().ApplyLoadedStates({{kLoadedState, 1}});
             ASSERT_EQ(1, loaded.GetValue());
         },
         false},
    };
    // Lets the container hold 3, a value that stands for no container, without being clamped to 2.
    State(kContainer).SetMax(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State(kContainer).ApplyValue(c.container);
        CSonarContainerBankShifter& busOffset = Shifter(4, 1);
        Mgr().FlushStates();  // the re-application its construction recorded
        ToldValues& told = Listen(busOffset);
        // At an even count a re-application is due, so a case that expects none can only owe it to
        // the cookie, the container or the load.
        ASSERT_EQ(0, busOffset.GetRefreshCount()) << "the first refresh is counted 0, an even count";
        c.refresh(busOffset);
        Mgr().FlushStates();
        EXPECT_EQ(c.reapplied, !told.told.empty());
        DropAll();
    }
}

TEST_F(BankShifterTest, AReapplicationNeverReplacesAChangeRecordedBeforeIt)
{
    // Three buses with a bank of 1: the bus offset ranges from 0 to 2.
    struct Case {
        const char* name;
        int containerBefore;
        // What records the re-application after the requested change.
        std::function<void()> reapply;
        int requested;
        int applied;
    };
    // The offset holds 0 before each request. A re-application that replaced the queued request
    // with the held value would therefore end at 0 instead of 2.
    const Case cases[] = {
        {"a container change to the buses", kOnTracks,
         [&] {
             Mgr().SetState(kContainer, kOnBuses);
             Mgr().FlushStates();
         },
         2, 2},
        {"an even ordinary refresh, on the buses", kOnBuses, [&] { surface->RefreshSurface(4, 0); }, 2, 2},
        {"a request beyond the range, then a refresh: clamped", kOnBuses, [&] { surface->RefreshSurface(4, 0); }, 7, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State(kContainer).ApplyValue(c.containerBefore);
        CSonarContainerBankShifter& busOffset = Shifter(4, 1);
        Mgr().FlushStates();  // the re-application its construction recorded
        ASSERT_EQ(0, busOffset.GetRefreshCount()) << "the next refresh is an even one";
        ToldValues& told = Listen(busOffset);

        // The request stays queued here and the offset still holds its old value, so the
        // re-application is recorded while both are pending.
        Mgr().SetState(ShifterId(4), c.requested);
        c.reapply();
        Mgr().FlushStates();
        EXPECT_EQ(c.applied, busOffset.GetValue());
        // A single entry shows that the request and the re-application were merged into one
        // application; two entries would mean the state was applied twice.
        EXPECT_EQ(std::vector<int>{c.applied}, told.told) << "applied once, as requested";
        DropAll();
    }
}

TEST_F(BankShifterTest, AReapplicationTakesTheValueTheStateHoldsAtTheFlush)
{
    // A container change records the re-application; the offset then moves
    // directly, as a MIDI transition moves it, before the flush.
    CSonarContainerBankShifter& busOffset = Shifter(4, 1);
    Mgr().FlushStates();
    State(kContainer).ApplyValue(kOnBuses);  // records the re-application
    // SetValue takes effect at once, between the recording and the flush. Had the re-application
    // kept the 0 from the moment it was recorded, the flush would undo this move.
    busOffset.SetValue(2);
    ToldValues& told = Listen(busOffset);
    Mgr().FlushStates();
    EXPECT_EQ(2, busOffset.GetValue());
    EXPECT_EQ(std::vector<int>{2}, told.told) << "the value it holds, applied again";
}
