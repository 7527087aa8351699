#pragma once
// A connected surface on the manual clock whose device, inside Connect,
// declares the states the device strip reads and a strip bank with one
// CGDStrip, as the device surface's declaration does; the host holds 8
// tracks, 4 buses and the mains. Readers of what reached the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AcceleratedTimingRestart.h"
#include "FakeHost.h"
#include "ManualClock.h"
#include "bank/MixStripBank.h"
#include "mixer/MixParamBool.h"
#include "mixer/MixParamBoolEx.h"
#include "states/DeviceStates.h"
#include "state/StateShifter.h"
#include "strip/GDFaderParam.h"
#include "strip/GDRotaryParam.h"
#include "strip/GDStrip.h"
#include "surface/ControlSurface.h"
#include "TestDevice.h"

namespace striptest {

using Bytes = std::vector<BYTE>;

// Host strip types and the parameter ids the tests look for, as the host
// numbers them.
constexpr DWORD kTracks = 0, kBuses = 4, kMains = 5;
constexpr DWORD kVolume = 0, kPan = 1, kMute = 2, kSolo = 3, kRecordArm = 5, kTrackIdSet = 13, kPageChoice1 = 21,
                kPageChoice0 = 22, kMeter = 24, kInsertCount = 27, kInsertParamCount = 28, kInsertParam = 29;
constexpr DWORD kTrackCount = 8, kBusCount = 4, kMainsCount = 1;
// A track whose id-set switch (id 13) is on.
constexpr DWORD kSwitchedTrack = 6;
constexpr DWORD kSurfaceId = 0x5151;
constexpr DWORD kButtonTrigger = 1, kUntouchedTrigger = 2, kTouchedTrigger = 0;

// A short MIDI message word as the host passes it: status, then data bytes.
constexpr DWORD Short(DWORD status, DWORD data1, DWORD data2) { return status | (data1 << 8) | (data2 << 16); }

// One value the plug-in wrote to the host mixer.
struct HostWrite {
    DWORD type, number, id, paramNumber;
    float value;
    DWORD trigger;
    bool operator==(const HostWrite& o) const
    {
        return type == o.type && number == o.number && id == o.id && paramNumber == o.paramNumber && value == o.value
               && trigger == o.trigger;
    }
};

inline std::ostream& operator<<(std::ostream& out, const HostWrite& w)
{
    return out << "{" << w.type << ", " << w.number << ", " << w.id << ", " << w.paramNumber << ", " << w.value
               << ", trigger " << w.trigger << "}";
}

// The states the strip and the bank read, with the ranges the device
// declares them with; the offsets and selections as plain states.
struct StateDecl {
    DWORD id;
    int max;
};
const StateDecl kStripStates[] = {
    {DeviceState::kContainer, 2},        {DeviceState::kTrackBankOffset, 100},  {DeviceState::kSelectedTrack, 100},
    {DeviceState::kBusBankOffset, 100},  {DeviceState::kSelectedBus, 100},      {DeviceState::kMainsBankOffset, 100},
    {DeviceState::kSelectedMains, 100},  {DeviceState::kSelectedInsert, 100},   {DeviceState::kFirstInsertParam, 100},
    {DeviceState::kRecReadyFunction, 2}, {DeviceState::kZoneSwitchFunction, 3}, {DeviceState::kTrackEncoderPage, 10},
    {DeviceState::kBusEncoderPage, 10},  {DeviceState::kParamChoice, 1},        {DeviceState::kActiveQuery, 5},
    {DeviceState::kEncoderMode, 1},      {DeviceState::kFineTweakDisplay, 2},   {DeviceState::kMeterMode, 1},
};

class StripFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.AddStrips(kTracks, kSwitchedTrack);
        host.AddStrips(kTracks, 1, 1.0f);
        host.AddStrips(kTracks, kTrackCount - kSwitchedTrack - 1);
        host.AddStrips(kBuses, kBusCount);
        host.AddStrips(kMains, kMainsCount);
        for (DWORD track = 0; track < kTrackCount; ++track)
            host.stripNames[{kTracks, track}] = "Track " + std::to_string(track + 1);
        host.surfaceIdToAssign = kSurfaceId;

        RestartAcceleratedTiming();
        TestDeviceState().Reset();
        TestDeviceState().onBuild = [this](TestDevice&) { return Declare(); };
        TestDeviceState().onDestroy = [this](TestDevice&) { TakeDown(); };
        ASSERT_EQ(S_OK, com::CreateInstance<CControlSurface>(nullptr, IID_IControlSurface,
                                                             reinterpret_cast<void**>(&surface)));
        impl = static_cast<CControlSurface*>(surface);
    }

    void TearDown() override
    {
        if (surface)
            surface->Release();
        surface = nullptr;
        TestDeviceState().Reset();
        EXPECT_EQ(0, host.TotalOutstandingRefs()) << "a host reference was not given back";
        EXPECT_TRUE(host.UnexpectedSlots().empty()) << "a host slot the host does not define was called";
    }

    // Connects; the states start at `initial` (0 for the rest) when the bank
    // points its strip.
    void Connect(const std::map<DWORD, int>& initial = {})
    {
        m_initial = initial;
        ASSERT_EQ(S_OK, surface->Connect(&host, reinterpret_cast<HWND>(0x1234)));
    }

    // Connected, with what the declaration sent and asked forgotten.
    void ConnectQuietly(const std::map<DWORD, int>& initial = {})
    {
        Connect(initial);
        AnswerRefreshRequests();
        ClearCalls();
    }

    CStateShifter* State(DWORD id)
    {
        for (const auto& state : m_states)
            if (state->GetId() == id)
                return state.get();
        ADD_FAILURE() << "no state " << id;
        return nullptr;
    }

    void Set(DWORD id, int value) { ASSERT_EQ(S_OK, State(id)->SetValue(value)); }

    CGDStrip& Strip() { return *bank->GetStrip(0); }

    void Feed(const std::vector<DWORD>& input)
    {
        for (DWORD message : input)
            ASSERT_EQ(S_OK, surface->MidiInShortMsg(message));
    }

    // The host answers every refresh request made since it last answered,
    // each with its cookie, as it does after applying a change.
    void AnswerRefreshRequests()
    {
        for (;;) {
            TakeRefreshRequests();
            if (m_unanswered.empty())
                return;
            const DWORD cookie = m_unanswered.front();
            m_unanswered.erase(m_unanswered.begin());
            surface->RefreshSurface(kMixerRefresh, cookie);
        }
    }

    // Ordinary refreshes, after the host answered what was asked of it.
    void Refresh(int count = 2)
    {
        AnswerRefreshRequests();
        for (int i = 0; i < count; ++i)
            surface->RefreshSurface(kMixerRefresh, 0);
    }

    // Forgets the calls so far; the refresh requests among them are still
    // answered later.
    void ClearCalls()
    {
        TakeRefreshRequests();
        host.ClearCalls();
        m_taken = 0;
    }

    std::vector<HostWrite> HostWrites() const
    {
        std::vector<HostWrite> writes;
        for (const fakehost::Call& call : host.CallsNamed("SetParamValue"))
            writes.push_back({static_cast<DWORD>(call.args[0]), static_cast<DWORD>(call.args[1]),
                              static_cast<DWORD>(call.args[2]), static_cast<DWORD>(call.args[3]), call.value,
                              static_cast<DWORD>(call.args[4])});
        return writes;
    }

    // The values written to one host parameter id.
    std::vector<HostWrite> HostWritesOf(DWORD id) const
    {
        std::vector<HostWrite> writes;
        for (const HostWrite& write : HostWrites())
            if (write.id == id)
                writes.push_back(write);
        return writes;
    }

    // The long messages that went to the surface whose bytes start with
    // `start`.
    std::vector<Bytes> LongMsgsStartingWith(const Bytes& start) const
    {
        std::vector<Bytes> found;
        for (const Bytes& bytes : host.LongMsgs())
            if (bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin()))
                found.push_back(bytes);
        return found;
    }

    // The ring messages: F0 00 01 0F 00 11 00 11 mode 00 value F7.
    std::vector<Bytes> RingMsgs() const
    {
        return LongMsgsStartingWith({0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x11});
    }
    // The name messages of strip 0: F0 00 01 0F 00 11 00 10 00, five characters, F7.
    std::vector<Bytes> NameMsgs() const
    {
        return LongMsgsStartingWith({0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x10, 0x00});
    }

    static Bytes Ring(BYTE mode, BYTE value)
    {
        return {0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x11, mode, 0x00, value, 0xF7};
    }
    static Bytes Name(const char (&text)[6])
    {
        Bytes bytes = {0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x10, 0x00};
        bytes.insert(bytes.end(), text, text + 5);
        bytes.push_back(0xF7);
        return bytes;
    }

    static constexpr DWORD kMixerRefresh = 1;

    CManualClock clock;  // made before the surface, so its timer runs on it
    fakehost::FakeHost host;
    IControlSurface* surface = nullptr;
    CControlSurface* impl = nullptr;
    std::unique_ptr<CMixStripBank<CGDStrip>> bank;
    // Off: the device declares the states only.
    bool declareBank = true;

private:
    // The device's part of Connect: the states, then the bank with one strip
    // in group 0, following every offset.
    HRESULT Declare()
    {
        for (const StateDecl& decl : kStripStates) {
            auto it = m_initial.find(decl.id);
            m_states.push_back(std::make_unique<CStateShifter>(impl, decl.id, it == m_initial.end() ? 0 : it->second));
            m_states.back()->SetMax(decl.max);
        }
        if (!declareBank)
            return S_OK;
        bank = std::make_unique<CMixStripBank<CGDStrip>>(1, impl, 0);
        return bank->Init(CMixStripBank<CGDStrip>::kFollowAll);
    }

    // Listeners before the states they follow.
    void TakeDown()
    {
        bank.reset();
        m_states.clear();
    }

    // Moves the requests the host received since the last look to the
    // unanswered ones.
    void TakeRefreshRequests()
    {
        const std::vector<fakehost::Call> requests = host.CallsNamed("RequestRefresh");
        for (; m_taken < requests.size(); ++m_taken)
            m_unanswered.push_back(static_cast<DWORD>(requests[m_taken].args.at(0)));
    }

    std::map<DWORD, int> m_initial;
    std::vector<std::unique_ptr<CStateShifter>> m_states;
    size_t m_taken = 0;  // requests of the host's record moved to m_unanswered
    std::vector<DWORD> m_unanswered;
};

}  // namespace striptest
