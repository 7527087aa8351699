// The strip bank: its strips show consecutive host strips of the current
// container from that container's bank offset, re-pointed on every change
// of the container or a followed offset; while a strip is touched, changes
// that ask first are refused. Reading the states and moving the strips is
// one step, whatever thread changes them.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "StripTestSupport.h"

using namespace striptest;

namespace {

// A strip that records what the bank asks of it.
struct StripLog {
    std::vector<std::string> calls;
    std::map<DWORD, HRESULT> buildResults;     // by index; S_OK otherwise
    std::map<DWORD, HRESULT> setStripResults;  // by index; S_OK otherwise
    std::map<DWORD, BOOL> touched;             // by index
};
StripLog g_log;

class RecordingStrip {
public:
    RecordingStrip(DWORD index, CControlSurface*) : m_index(index) { Log("new"); }
    virtual ~RecordingStrip() { Log("delete"); }

    HRESULT Build()
    {
        Log("Build");
        return Result(g_log.buildResults);
    }
    HRESULT SetStrip(DWORD type, DWORD number)
    {
        Log("SetStrip " + std::to_string(type) + " " + std::to_string(number));
        return Result(g_log.setStripResults);
    }
    BOOL IsTouched() { return g_log.touched.count(m_index) ? g_log.touched[m_index] : FALSE; }

private:
    void Log(const std::string& call) { g_log.calls.push_back(std::to_string(m_index) + ": " + call); }
    HRESULT Result(const std::map<DWORD, HRESULT>& results) const
    {
        auto it = results.find(m_index);
        return it == results.end() ? S_OK : it->second;
    }

    const DWORD m_index;
};

using RecordingBank = CMixStripBank<RecordingStrip>;

class StripBankTest : public StripFixture {
protected:
    void TearDown() override
    {
        g_log = StripLog();
        StripFixture::TearDown();
    }
};

// The device's own bank, with its CGDStrip.
class DeviceBankTest : public StripFixture {
protected:
    void SetUp() override
    {
        StripFixture::SetUp();
        ConnectQuietly();
    }

    std::pair<DWORD, DWORD> Shown() { return {Strip().GetStripType(), Strip().GetStripNumber()}; }
};

}  // namespace

TEST_F(DeviceBankTest, TheStripShowsTheContainersStripAtItsOffset)
{
    Set(DeviceState::kTrackBankOffset, 5);
    Set(DeviceState::kBusBankOffset, 2);
    struct Step {
        const char* name;
        DWORD state;
        int value;
        std::pair<DWORD, DWORD> shown;
    };
    const Step steps[] = {
        {"tracks at offset 5", DeviceState::kContainer, kTracksContainer, {kTracks, 5}},
        {"buses at their offset", DeviceState::kContainer, kBusesContainer, {kBuses, 2}},
        {"the mains", DeviceState::kContainer, kMainsContainer, {kMains, 0}},
        {"a bus offset while the mains are shown", DeviceState::kBusBankOffset, 3, {kMains, 0}},
        {"buses again", DeviceState::kContainer, kBusesContainer, {kBuses, 3}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Set(step.state, step.value);
        EXPECT_EQ(step.shown, Shown());
        EXPECT_EQ(step.shown.first, Strip().GetFader()->GetBinding().stripType);
        EXPECT_EQ(step.shown.second, Strip().GetFader()->GetBinding().stripNumber);
    }
}

TEST_F(DeviceBankTest, AnotherContainersOffsetPointsTheStripAgain)
{
    Set(DeviceState::kTrackBankOffset, 5);
    ClearCalls();
    Set(DeviceState::kBusBankOffset, 1);
    EXPECT_EQ((std::pair<DWORD, DWORD>{kTracks, 5}), Shown());
    // Pointed again, the strip asks the host for the track's name once more.
    const std::vector<fakehost::Call> names = host.CallsNamed("GetStripName");
    ASSERT_EQ(1u, names.size());
    EXPECT_EQ((std::vector<uint64_t>{kTracks, 5}), names[0].args);
}

TEST_F(DeviceBankTest, AHeldFaderRefusesChangesThatAskFirst)
{
    State(DeviceState::kTrackBankOffset)->SetVetoable(TRUE);
    State(DeviceState::kContainer)->SetVetoable(TRUE);
    Feed({Short(0xB0, 0x0C, 0x00), Short(0xB0, 0x2C, 0x01)});  // touched
    EXPECT_EQ(S_FALSE, State(DeviceState::kTrackBankOffset)->SetValue(4));
    EXPECT_EQ(S_FALSE, State(DeviceState::kContainer)->SetValue(kBusesContainer));
    EXPECT_EQ((std::pair<DWORD, DWORD>{kTracks, 0}), Shown());

    Feed({Short(0xB0, 0x0C, 0x00), Short(0xB0, 0x2C, 0x00)});  // released
    EXPECT_EQ(S_OK, State(DeviceState::kTrackBankOffset)->SetValue(4));
    EXPECT_EQ((std::pair<DWORD, DWORD>{kTracks, 4}), Shown());
}

TEST_F(DeviceBankTest, AContainerStateHoldingNoContainerMovesNothing)
{
    Set(DeviceState::kTrackBankOffset, 2);
    State(DeviceState::kContainer)->ApplyValue(3);
    EXPECT_EQ((std::pair<DWORD, DWORD>{kTracks, 2}), Shown());
    EXPECT_EQ(S_FALSE, bank->OnStateChange(DeviceState::kContainer, 3));
}

TEST_F(StripBankTest, InitBuildsEachStripThenFollowsTheFlaggedOffsets)
{
    declareBank = false;
    ConnectQuietly({{DeviceState::kTrackBankOffset, 4}, {DeviceState::kBusBankOffset, 1}});
    struct Case {
        const char* name;
        DWORD flags;
        std::vector<DWORD> followed;  // the offset states whose change points the strips
    };
    const Case cases[] = {
        {"all",
         RecordingBank::kFollowAll,
         {DeviceState::kTrackBankOffset, DeviceState::kBusBankOffset, DeviceState::kMainsBankOffset}},
        {"bit 0: tracks", 1u << 0, {DeviceState::kTrackBankOffset}},
        {"bit 1: mains", 1u << 1, {DeviceState::kMainsBankOffset}},
        {"bit 2: buses", 1u << 2, {DeviceState::kBusBankOffset}},
        {"none", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log = StripLog();
        {
            RecordingBank strips(3, impl, 0);
            EXPECT_EQ(S_OK, strips.Init(c.flags));
            // Built one by one; pointed from the track offset at each subscription.
            std::vector<std::string> expected = {"0: new", "0: Build", "1: new", "1: Build", "2: new", "2: Build"};
            const size_t subscriptions = 1 + c.followed.size();
            for (size_t i = 0; i < subscriptions; ++i)
                for (const char* call : {"0: SetStrip 0 4", "1: SetStrip 0 5", "2: SetStrip 0 6"})
                    expected.push_back(call);
            EXPECT_EQ(expected, g_log.calls);

            for (DWORD id :
                 {DeviceState::kTrackBankOffset, DeviceState::kBusBankOffset, DeviceState::kMainsBankOffset}) {
                g_log.calls.clear();
                Set(id, 0);
                const bool followed = std::find(c.followed.begin(), c.followed.end(), id) != c.followed.end();
                EXPECT_EQ(followed ? 3u : 0u, g_log.calls.size()) << "offset state " << id;
            }
            Set(DeviceState::kTrackBankOffset, 4);
            g_log.calls.clear();
        }
        EXPECT_EQ((std::vector<std::string>{"0: delete", "1: delete", "2: delete"}), g_log.calls);
    }
}

TEST_F(StripBankTest, AFailedBuildEndsInitAndAFailedMoveStopsTheRest)
{
    declareBank = false;
    ConnectQuietly({{DeviceState::kContainer, kBusesContainer}, {DeviceState::kBusBankOffset, 1}});
    {
        g_log.buildResults[1] = E_FAIL;
        RecordingBank strips(3, impl, 0);
        EXPECT_EQ(E_FAIL, strips.Init(RecordingBank::kFollowAll));
        EXPECT_EQ(1, strips.GetStripCount()) << "the strip built before stays";
        EXPECT_EQ((std::vector<std::string>{"0: new", "0: Build", "1: new", "1: Build", "1: delete"}), g_log.calls);
        g_log.calls.clear();
        Set(DeviceState::kContainer, kBusesContainer);
        EXPECT_TRUE(g_log.calls.empty()) << "nothing followed";
    }
    g_log = StripLog();
    {
        RecordingBank strips(3, impl, 0);
        ASSERT_EQ(S_OK, strips.Init(RecordingBank::kFollowAll));
        g_log.calls.clear();
        g_log.setStripResults[1] = E_FAIL;
        EXPECT_EQ(E_UNEXPECTED, strips.OnStateChange(DeviceState::kContainer, kBusesContainer));
        EXPECT_EQ((std::vector<std::string>{"0: SetStrip 4 1", "1: SetStrip 4 2"}), g_log.calls);

        g_log.calls.clear();
        g_log.setStripResults[1] = S_FALSE;  // a success that is not S_OK moves on
        EXPECT_EQ(S_OK, strips.OnStateChange(DeviceState::kContainer, kBusesContainer));
        EXPECT_EQ(3u, g_log.calls.size());
    }
}

TEST_F(StripBankTest, AnyTouchedStripRefusesAChange)
{
    declareBank = false;
    ConnectQuietly();
    RecordingBank strips(3, impl, 0);
    ASSERT_EQ(S_OK, strips.Init(RecordingBank::kFollowAll));
    EXPECT_TRUE(strips.CanChange(DeviceState::kTrackBankOffset));
    g_log.touched[2] = TRUE;
    EXPECT_FALSE(strips.CanChange(DeviceState::kTrackBankOffset));
    g_log.touched[2] = FALSE;
    g_log.touched[0] = TRUE;
    EXPECT_FALSE(strips.CanChange(DeviceState::kContainer));

    RecordingBank empty(0, impl, 0);
    ASSERT_EQ(S_OK, empty.Init(RecordingBank::kFollowAll));
    EXPECT_TRUE(empty.CanChange(DeviceState::kContainer));
}

namespace {

// A strip whose first move after `Hold` waits, between the bank's reading of
// the states and the strip taking the host strip they gave, until another
// thread's re-pointing has finished or a grace period has passed: a bank
// that serialises its re-pointings keeps the other thread out meanwhile.
struct HeldMove {
    std::mutex lock;
    std::condition_variable changed;
    bool holdNext = false;
    bool holding = false;
    bool otherDone = false;
    std::pair<DWORD, DWORD> shown{0, 0};
};
HeldMove g_held;

// Long enough for a re-pointing that is not kept out to finish; a bank
// that keeps it out only waits this long once.
constexpr auto kGrace = std::chrono::milliseconds(300);
constexpr auto kLongest = std::chrono::seconds(10);

class HeldStrip {
public:
    HeldStrip(DWORD, CControlSurface*) {}
    virtual ~HeldStrip() = default;
    HRESULT Build() { return S_OK; }
    HRESULT SetStrip(DWORD type, DWORD number)
    {
        std::unique_lock<std::mutex> lock(g_held.lock);
        if (g_held.holdNext) {
            g_held.holdNext = false;
            g_held.holding = true;
            g_held.changed.notify_all();
            g_held.changed.wait_for(lock, kGrace, [] { return g_held.otherDone; });
        }
        g_held.shown = {type, number};
        return S_OK;
    }
    BOOL IsTouched() { return FALSE; }
};

}  // namespace

TEST_F(StripBankTest, ReadingTheStatesAndMovingTheStripIsOneStep)
{
    declareBank = false;
    ConnectQuietly({{DeviceState::kBusBankOffset, 2}});
    CMixStripBank<HeldStrip> strips(1, impl, 0);
    ASSERT_EQ(S_OK, strips.Init(CMixStripBank<HeldStrip>::kFollowAll));
    {
        std::lock_guard<std::mutex> lock(g_held.lock);
        g_held.holdNext = true;
    }
    // The container moves to the buses: the bank reads bus offset 2, and the
    // strip's move is held there.
    CStateShifter* containerState = State(DeviceState::kContainer);
    std::thread container([containerState] { containerState->SetValue(kBusesContainer); });
    {
        std::unique_lock<std::mutex> lock(g_held.lock);
        ASSERT_TRUE(g_held.changed.wait_for(lock, kLongest, [] { return g_held.holding; }));
    }
    // Meanwhile the bus offset moves to 3 on this thread.
    Set(DeviceState::kBusBankOffset, 3);
    {
        std::lock_guard<std::mutex> lock(g_held.lock);
        g_held.otherDone = true;
        g_held.changed.notify_all();
    }
    container.join();
    std::lock_guard<std::mutex> lock(g_held.lock);
    EXPECT_EQ((std::pair<DWORD, DWORD>{kBuses, 3}), g_held.shown) << "where the states point, whichever came last";
}

TEST_F(DeviceBankTest, StripEndsWhereTheStatesPointAfterMovesOnTwoThreads)
{
    constexpr int kRounds = 400;
    // One thread switches containers and encoder pages, the other moves the
    // offsets and selects the parameter choice; each ends on known values.
    CStateShifter* container = State(DeviceState::kContainer);
    CStateShifter* busPage = State(DeviceState::kBusEncoderPage);
    std::thread containers([container, busPage] {
        for (int i = 0; i < kRounds; ++i) {
            container->SetValue(i % 3);
            busPage->SetValue(i % 4);
        }
        container->SetValue(kBusesContainer);
        busPage->SetValue(2);
    });
    for (int i = 0; i < kRounds; ++i) {
        Set(DeviceState::kTrackBankOffset, i % static_cast<int>(kTrackCount));
        Set(DeviceState::kBusBankOffset, i % static_cast<int>(kBusCount));
        Set(DeviceState::kParamChoice, i % 2);
    }
    Set(DeviceState::kTrackBankOffset, 5);
    Set(DeviceState::kBusBankOffset, 1);
    Set(DeviceState::kParamChoice, 0);
    containers.join();

    // Bus 1, page 2 with choice 0: every parameter on bus 1, the encoder on
    // the second page parameter.
    EXPECT_EQ((std::pair<DWORD, DWORD>{kBuses, 1}), Shown());
    for (CBaseMixParam* param :
         {static_cast<CBaseMixParam*>(Strip().GetFader()), static_cast<CBaseMixParam*>(Strip().GetMute()),
          static_cast<CBaseMixParam*>(Strip().GetSolo())}) {
        EXPECT_EQ(kBuses, param->GetBinding().stripType);
        EXPECT_EQ(1u, param->GetBinding().stripNumber);
    }
    const CMixBinding encoder = Strip().GetEncoder()->GetBinding();
    EXPECT_EQ(kBuses, encoder.stripType);
    EXPECT_EQ(1u, encoder.stripNumber);
    EXPECT_EQ(kPageChoice0, encoder.paramId);
    EXPECT_EQ(1u, encoder.paramNumber);
}
