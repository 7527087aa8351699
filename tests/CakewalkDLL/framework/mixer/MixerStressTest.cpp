// The mixer's threads at once: the MIDI thread moves the fader and changes
// banks and containers, the refresh thread refreshes (ordinary and answered
// requests), the timer thread runs the throttle and the delayed changes. No
// deadlock, no crash, and what reached the host is consistent: every value
// is a fader position, written only to strips that exist, and the strip ends
// where the states say.
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "mixer/MixParamBool.h"
#include "mixer/MixParamFloat.h"
#include "mixer/MixStrip.h"
#include "mixer/SonarContainerBankShifter.h"
#include "MixerTestSupport.h"
#include "state/StateMgr.h"
#include "state/StateShifter.h"
#include "state/StateTransition.h"
#include "timer/LastParamChange.h"

using namespace mixertest;

namespace {

constexpr DWORD kTrackCount = 8, kBusCount = 3;
constexpr DWORD kContainer = 1, kTrackOffset = 2, kBusOffset = 4, kFineTweak = 50;
constexpr BYTE kBankUpNote = 0x20, kBankDownNote = 0x21, kContainerNote = 0x22;

// Points the strip at the current container's offset, as a strip bank does.
// The container and the offsets may change on two threads at once (a flush
// after MIDI input and one after a refresh), so reading the states and moving
// the strip is one step: whichever change comes last reads every value
// stored before it, and the strip ends where the states say.
class StripFollower final : public CMultiStateListener {
public:
    StripFollower(CControlSurface* surface, CMixStrip& strip) : CMultiStateListener(surface), m_strip(strip)
    {
        for (DWORD id : {kContainer, kTrackOffset, kBusOffset})
            Subscribe(id);
    }
    HRESULT OnStateChange(DWORD, int) override
    {
        std::lock_guard<std::mutex> moving(m_moving);
        const int container = GetStateValue(kContainer);
        const int offset = GetStateValue(container == 1 ? kBusOffset : kTrackOffset);
        return m_strip.SetStrip(container == 1 ? kBuses : kTracks, static_cast<DWORD>(offset));
    }

private:
    CMixStrip& m_strip;
    std::mutex m_moving;
};

// What a fine-tweak display does when the last parameter changes: reads the
// record and the parameter's value, and asks for a delayed state change.
class LastParamFollower final : public CLastParamChangeListener {
public:
    explicit LastParamFollower(CControlSurface* surface) : CLastParamChangeListener(surface) {}
    void OnLastParamChange() override
    {
        CBaseMixParam* source = nullptr;
        if (GetSurface()->GetLastParamChange()->GetLastParamSource(&source) && source) {
            float value = 0.0f;
            source->GetHostValue(&value);
        }
        GetSurface()->GetStateMgr()->SetStateDelayed(kFineTweak, 1, 30, TRUE);
        ++told;
    }
    std::atomic<int> told{0};
};

using MixerStressTest = MixerFixture;

}  // namespace

TEST_F(MixerStressTest, FaderBanksRefreshesAndTimerTogether)
{
    const int kMoves = 1500;
    host.AddStrips(kTracks, kTrackCount);
    host.AddStrips(kBuses, kBusCount);

    // The states: the container (changed by A0 22 0/1), a bank offset per
    // container (stepped by A0 20 01 and A0 21 01 in its container), a state
    // the last-parameter follower sets later.
    CStateShifter& container = Make<CStateShifter>(impl, kContainer, 0);
    container.SetMax(1);
    auto& trackOffset =
        Make<CSonarContainerBankShifter>(impl, 2, 1, 0, 0, CSonarContainerBankShifter::kSameGroup, FALSE);
    auto& busOffset = Make<CSonarContainerBankShifter>(impl, 4, 1, 0, 0, CSonarContainerBankShifter::kSameGroup, FALSE);
    CStateShifter& fineTweak = Make<CStateShifter>(impl, kFineTweak, 0);
    fineTweak.SetMax(1);
    CMidiMsg* containerMsg = NoteMsg(kContainerNote);
    container.AddTransition(containerMsg, 0, 0, TRUE);
    container.AddTransition(containerMsg, 1, 1, TRUE);
    const std::pair<CSonarContainerBankShifter*, DWORD> offsets[] = {{&trackOffset, 0}, {&busOffset, 1}};
    for (const auto& [offset, inContainer] : offsets) {
        for (const auto& [note, step] : {std::pair<BYTE, int>{kBankUpNote, 1}, {kBankDownNote, -1}}) {
            CStateTransition* transition = nullptr;
            offset->AddTransition(NoteMsg(note), 1, step, FALSE, &transition);
            offset->AddCondition(transition, kContainer, inContainer);
        }
    }

    // The strip: a fader and a mute, following the container and offsets.
    CMidiMsg* faderMsg = FaderMsg();
    auto& fader = Make<CMixParamFloat>(impl, faderMsg, faderMsg, nullptr, 0, nullptr, 0);
    CMidiMsg* muteLed = NoteMsg(0x15);
    auto& mute = Make<CMixParamBool>(impl, NoteMsg(0x12), 1, 1, muteLed, 1, muteLed, 0);
    mute.SetRefreshDivider(1);
    CMixStrip& strip = Make<CMixStrip>(0, impl);
    fader.BindParam(kTracks, 0, kVolume, 0);
    mute.BindParam(kTracks, 0, kMute, 0);
    strip.AddParam(&fader);
    strip.AddParam(&mute);
    Make<StripFollower>(impl, strip);
    LastParamFollower& follower = Make<LastParamFollower>(impl);
    impl->GetStateMgr()->FlushStates();
    host.ClearCalls();

    std::atomic<bool> midiDone{false};
    std::atomic<int> started{0};
    std::thread refreshThread([&] {
        ++started;
        while (!midiDone) {
            surface->RefreshSurface(CHostNotifyListener::kMixerMask | CHostNotifyListener::kStripCountMask, 0);
            surface->RefreshSurface(CHostNotifyListener::kMixerMask, fader.GetCookie());
            std::this_thread::yield();
        }
    });
    std::thread timerThread([&] {
        ++started;
        while (!midiDone) {
            clock.RunTicks(1);
            std::this_thread::yield();
        }
    });
    while (started < 2)
        std::this_thread::yield();
    // The MIDI thread's fixed number of moves ends the test.
    std::thread midiThread([&] {
        for (int move = 0; move < kMoves; ++move) {
            const DWORD position = static_cast<DWORD>(move * 37) % 16384;
            surface->MidiInShortMsg(Short(0xB0, kFaderController, position >> 7));
            surface->MidiInShortMsg(Short(0xB0, kFaderLsbController, position & 0x7F));
            if (move % 5 == 0)
                surface->MidiInShortMsg(Short(0xA0, move % 10 == 0 ? kBankUpNote : kBankDownNote, 1));
            if (move % 7 == 0)
                surface->MidiInShortMsg(Short(0xA0, 0x12, 1));
            if (move % 50 == 0)
                surface->MidiInShortMsg(Short(0xA0, kContainerNote, (move / 50) % 2));
        }
        midiDone = true;
    });
    midiThread.join();
    refreshThread.join();
    timerThread.join();

    // Every value written was a fader position (or a mute), to a strip that
    // exists.
    for (const fakehost::Call& call : Calls("SetParamValue")) {
        const DWORD type = static_cast<DWORD>(call.args.at(0)), number = static_cast<DWORD>(call.args.at(1));
        EXPECT_TRUE((type == kTracks && number < kTrackCount) || (type == kBuses && number < kBusCount))
            << "strip " << type << "." << number;
        const float steps = call.value * 16383.0f;
        EXPECT_NEAR(std::round(steps), steps, 0.01f);
    }
    EXPECT_GE(trackOffset.GetValue(), 0);
    EXPECT_LE(trackOffset.GetValue(), static_cast<int>(kTrackCount) - 1);
    EXPECT_GE(busOffset.GetValue(), 0);
    EXPECT_LE(busOffset.GetValue(), static_cast<int>(kBusCount) - 1);
    // The throttle of the last move fires at the latest two ticks later.
    clock.RunTicks(2);
    EXPECT_GT(follower.told.load(), 0);

    // Quiet again: the strip shows where the states say, and a move reaches
    // that strip and comes back.
    impl->GetStateMgr()->FlushStates();
    const bool onBuses = container.GetValue() == 1;
    const DWORD shown = static_cast<DWORD>((onBuses ? busOffset : trackOffset).GetValue());
    EXPECT_EQ(onBuses ? kBuses : kTracks, strip.GetStripType());
    EXPECT_EQ(shown, strip.GetStripNumber());
    EXPECT_TRUE((CMixBinding{strip.GetStripType(), shown, kVolume, 0} == fader.GetBinding()));
    surface->RefreshSurface(1, fader.GetCookie());
    host.ClearCalls();
    FeedShort({Short(0xB0, kFaderController, 0x33), Short(0xB0, kFaderLsbController, 0x11)});
    const DWORD position = (0x33 << 7) | 0x11;
    const fakehost::MixerKey key{strip.GetStripType(), shown, kVolume, 0};
    EXPECT_EQ(static_cast<float>(position) / 16383.0f, host.paramValues[key]);
    surface->RefreshSurface(1, fader.GetCookie());
    EXPECT_EQ((std::vector<DWORD>{Short(0xB0, kFaderController, 0x33), Short(0xB0, kFaderLsbController, 0x11)}),
              host.ShortMsgs());
}
