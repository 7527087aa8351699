// The device's states through the host's save and load: every persistent
// state round trips into a second surface, loaded after its Connect or
// before it, and the loaded user commands reach the buttons; the status text
// shows a loaded bank offset even before it is brought into its range.
#include <algorithm>
#include <climits>
#include <functional>
#include <utility>
#include <vector>
#include <objidl.h>

#include "../../framework/state/StreamTestSupport.h"
#include "DeviceSurfaceFixture.h"
#include "surface/DeviceLayer.h"

using namespace devicetest;

namespace {

// Every persistent device state with a value other than its first, within
// the host's counts (20 tracks, 4 buses, 3 mains; 4 inserts on track 3, 24
// parameters on its insert 2).
const std::vector<std::pair<DWORD, int>> kSaved = {
    {2, 5},    {3, 3},      {4, 2},    {5, 3},    {6, 1},    {7, 2},  {9, 2},  {10, 8},   {12, 1},
    {13, 2},   {14, 3},     {16, 7},   {17, 4},   {18, 1},   {20, 1}, {22, 1}, {1000, 1}, {1001, 1},
    {1002, 2}, {1003, 173}, {1004, 3}, {1005, 4}, {1006, 0}, {1, 1},  // last: the container moves its banks only at the
                                                                      // next flush
};
// Not saved: the zone shift, the active query and the fine-tweak display,
// with values of their own and what they start at.
struct Unsaved {
    DWORD id;
    int set;
    int start;
};
const Unsaved kUnsaved[] = {{15, 0, 1}, {19, 3, 0}, {21, 2, 0}};

class SurfacePersistTest : public DeviceSurfaceTest {
protected:
    void SetUp() override
    {
        DeviceSurfaceTest::SetUp();
        host.AddStrips(5, 2);
        host.paramValues[{0, 3, 27, 0}] = 4.0f;
        host.paramValues[{0, 3, 28, 2}] = 24.0f;
    }

    static std::vector<BYTE> Saved(IUnknown* object)
    {
        IPersistStream* persist = nullptr;
        EXPECT_EQ(S_OK, object->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)));
        IStream* stream = nullptr;
        EXPECT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
        EXPECT_EQ(S_OK, persist->Save(stream, TRUE));
        STATSTG stat{};
        stream->Stat(&stat, STATFLAG_NONAME);
        std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
        LARGE_INTEGER zero{};
        stream->Seek(zero, STREAM_SEEK_SET, nullptr);
        ULONG read = 0;
        stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
        stream->Release();
        persist->Release();
        return bytes;
    }

    static HRESULT Load(IUnknown* object, const std::vector<BYTE>& bytes)
    {
        IPersistStream* persist = nullptr;
        EXPECT_EQ(S_OK, object->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)));
        IStream* stream = nullptr;
        EXPECT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
        ULONG written = 0;
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
        LARGE_INTEGER zero{};
        stream->Seek(zero, STREAM_SEEK_SET, nullptr);
        const HRESULT hr = persist->Load(stream);
        stream->Release();
        persist->Release();
        return hr;
    }

    // Saves every device state of this surface with its value of kSaved.
    std::vector<BYTE> SaveEveryState()
    {
        EXPECT_EQ(S_OK, Connect());
        for (const Unsaved& u : kUnsaved)
            State(u.id)->SetValue(u.set);
        for (const auto& saved : kSaved) {
            State(saved.first)->SetValue(saved.second);
            EXPECT_EQ(saved.second, StateValue(saved.first)) << "state " << saved.first << " within its bounds";
        }
        const std::vector<BYTE> bytes = Saved(surface);
        // This surface's own User command differs from the one saved.
        State(1001)->SetValue(99);
        return bytes;
    }

    void ExpectLoaded(CControlSurface* other)
    {
        CStateMgr* states = other->GetStateMgr();
        for (const auto& saved : kSaved) {
            SCOPED_TRACE(saved.first);
            ASSERT_NE(nullptr, states->FindState(saved.first));
            EXPECT_EQ(saved.second, states->FindState(saved.first)->GetValue());
        }
        for (const Unsaved& u : kUnsaved)
            EXPECT_EQ(u.start, states->FindState(u.id)->GetValue()) << "state " << u.id << " is not loaded";
    }
};

}  // namespace

TEST_F(SurfacePersistTest, EveryPersistentStateRoundTripsAfterConnect)
{
    const std::vector<BYTE> saved = SaveEveryState();
    IControlSurface* other = nullptr;
    ASSERT_EQ(S_OK, NewSurface(&other));
    ASSERT_EQ(S_OK, other->Connect(&host, reinterpret_cast<HWND>(0x4321)));
    RestartProcessState();
    ASSERT_EQ(S_OK, Load(other, saved));
    ExpectLoaded(static_cast<CControlSurface*>(other));

    // The loaded user command reaches the Out button.
    host.ClearCalls();
    other->MidiInShortMsg(Button(0, 1));
    EXPECT_EQ(std::vector<DWORD>{1}, Commands());
    other->Disconnect();
    other->Release();
}

TEST_F(SurfacePersistTest, EveryPersistentStateLoadedBeforeConnectTakesEffectAtConnect)
{
    const std::vector<BYTE> saved = SaveEveryState();
    IControlSurface* other = nullptr;
    ASSERT_EQ(S_OK, NewSurface(&other));
    RestartProcessState();
    ASSERT_EQ(S_OK, Load(other, saved));
    ASSERT_EQ(S_OK, other->Connect(&host, reinterpret_cast<HWND>(0x4321)));
    ExpectLoaded(static_cast<CControlSurface*>(other));

    host.ClearCalls();
    other->MidiInShortMsg(Button(0, 1));
    other->MidiInShortMsg(Button(0, 0));
    EXPECT_EQ(std::vector<DWORD>{1}, Commands()) << "the loaded user command reaches the Out button";
    other->Disconnect();
    other->Release();
}

TEST_F(SurfacePersistTest, DeclarationStartsTheSettings)
{
    ASSERT_EQ(S_OK, Connect());
    EXPECT_EQ(1, StateValue(1006));
    for (DWORD id = 1000; id <= 1005; ++id)
        EXPECT_EQ(0, StateValue(id)) << id;
    // Before any load the user buttons run nothing.
    host.ClearCalls();
    Tap(0);
    Tap(12);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(SurfacePersistTest, LoadedUserSettingsThatAreNoCommandRunNothing)
{
    // A setting holds any value of 0 to 25000 as loaded; on the buttons only
    // a command of the command-name table counts. Each case loads one setting
    // (the others 0) and presses its button, with Shift latched for the
    // Shift settings; a Shift setting of no command leaves the button its
    // own command, 106 for Mix and 186 for Trns.
    enum : BYTE { kShift = 2, kOut = 0, kMix = 11, kEdit = 12, kTrns = 13 };
    struct Case {
        const char* name;
        DWORD setting;
        int saved;
        int stored;  // the state's value after the load
        BYTE button;
        bool shifted;
        std::vector<DWORD> commands;
    };
    const Case cases[] = {
        {"User 20005 (the Write pseudo command)", 1001, 20005, 20005, kOut, false, {}},
        {"Proj 20000 (the Left pseudo command)", 1002, 20000, 20000, kEdit, false, {}},
        {"Shift + Mix 20006 (the Off pseudo command)", 1003, 20006, 20006, kMix, true, {106}},
        {"Shift + Proj 500 (no row)", 1004, 500, 500, kEdit, true, {}},
        {"Shift + Trns 25001, bounded to 25000", 1005, 25001, 25000, kTrns, true, {186}},
        {"User 41, a command of the table", 1001, 41, 41, kOut, false, {41}},
    };
    ASSERT_EQ(S_OK, Connect());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (DWORD id = 1001; id <= 1005; ++id)
            State(id)->SetValue(0);
        State(c.setting)->SetValue(c.saved);
        State(2)->SetValue(3);
        const std::vector<BYTE> saved = Saved(surface);
        RestartProcessState();
        ASSERT_EQ(S_OK, Load(surface, saved));
        EXPECT_EQ(c.stored, StateValue(c.setting)) << "stored as loaded";

        if (c.shifted)
            Tap(kShift);
        host.ClearCalls();
        Tap(c.button);
        EXPECT_EQ(c.commands, Commands());
        EXPECT_TRUE(host.CallsNamed("SetWriteEnable").empty()) << "no automation written";
        const std::vector<fakehost::Call> writes = host.CallsNamed("SetParamValue");
        EXPECT_TRUE(std::none_of(writes.begin(), writes.end(), [](const fakehost::Call& call) {
            const std::vector<uint64_t> waiPosition = {0, 0, 18, 0};
            return std::equal(waiPosition.begin(), waiPosition.end(), call.args.begin());
        })) << "no selection stepped: the WAI position is not written";
        EXPECT_EQ(0u, SelectedTrack());
        EXPECT_EQ(3, StateValue(2)) << "the bank stays";
        EXPECT_EQ(1, IsAutomationEnabled());
        if (c.shifted)
            Tap(kShift);
    }
}

// With two surfaces, the settings refresh after a load or a save copies the
// user commands of the surface that loaded or saved, not those of the
// current one (the surface built last).
TEST_F(SurfacePersistTest, ALoadOrASaveAppliesTheSettingsOfTheSurfaceThatMadeIt)
{
    static constexpr BYTE kOut = 0;  // the User button
    static constexpr DWORD kUserCommand = 1001;
    struct Case {
        const char* name;
        std::function<void(IControlSurface*)> persist;
        DWORD command;
    };
    const Case cases[] = {
        {"load of User 41",
         [](IControlSurface* s) {
             ASSERT_EQ(S_OK, Load(s, streamtest::Block({{kUserCommand, 41}})));
         },
         41},
        {"save with User 152",
         [](IControlSurface* s) {
             static_cast<CControlSurface*>(s)->GetStateMgr()->FindState(kUserCommand)->SetValue(152);
             Saved(s);
         },
         152},
    };
    ASSERT_EQ(S_OK, Connect());
    fakehost::FakeHost otherHost;
    otherHost.AddStrips(0, 4);
    IControlSurface* other = nullptr;
    ASSERT_EQ(S_OK, NewSurface(&other));
    ASSERT_EQ(S_OK, other->Connect(&otherHost, reinterpret_cast<HWND>(0x4321)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartProcessState();
        c.persist(surface);
        EXPECT_EQ(static_cast<int>(c.command), StateValue(kUserCommand));
        EXPECT_EQ(0, static_cast<CControlSurface*>(other)->GetStateMgr()->FindState(kUserCommand)->GetValue())
            << "the current surface's User command stays";
        host.ClearCalls();
        Tap(kOut);
        EXPECT_EQ(std::vector<DWORD>{c.command}, Commands()) << "the User button runs the command of the surface";
    }
    other->Disconnect();
    other->Release();
    EXPECT_EQ(0, otherHost.TotalOutstandingRefs());
}

TEST_F(SurfacePersistTest, StatusTextOfALoadedOffsetThatWaitsForItsRange)
{
    ASSERT_EQ(S_OK, Connect());
    // A bank offset is stored as loaded until the next flush brings it into
    // its range; the host may ask for the status text before that.
    ASSERT_EQ(S_OK, Load(surface, streamtest::Block({{2, INT_MAX}})));
    ASSERT_EQ(INT_MAX, StateValue(2));
    char text[64] = {};
    DWORD length = sizeof(text);
    EXPECT_EQ(S_OK, surface->GetStatusText(text, &length));
    EXPECT_STREQ("Track 2147483648 ", text);
}
