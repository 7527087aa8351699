// Transports unbound while their winds step on the system's timer and MIDI
// input arrives on another thread: UnbindAll returns only once no tick is
// stepping, so no step follows it and the transport can go at once.
#include <atomic>
#include <thread>

#include "timer/TimerManager.h"
#include "TransportTestSupport.h"

namespace {

class ObservedTransport final : public CTransport {
public:
    explicit ObservedTransport(CControlSurface* surface) : CTransport(surface) {}
    void OnTimer() override
    {
        if (unbound)
            ++ticksAfterUnbind;
        ++ticks;
        CTransport::OnTimer();
    }

    std::atomic<bool> unbound{false};
    std::atomic<int> ticks{0};
    static std::atomic<int> ticksAfterUnbind;
};

std::atomic<int> ObservedTransport::ticksAfterUnbind{0};

using TransportStressTest = TransportFixture;

}  // namespace

TEST_F(TransportStressTest, UnbindingWhileAWindStepsOnTheTimerThread)
{
    const int kRounds = 60;
    const int kInputsPerRound = 40;
    const DWORD kEveryTick = 1;
    const DWORD kGiveUpMs = 5000;
    {
        std::lock_guard<std::mutex> guard(host.lock);
        host.getTimeMarkDelayMs = 2;  // each step stays under way for a while
    }
    CMidiMsg* forward = Button(kForwardButton);
    HostTime measure = Mbt(1, 0, 0);
    size_t stepsAfterUnbind = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto wind = std::make_unique<ObservedTransport>(impl);
        ASSERT_EQ(S_OK,
                  wind->AddRepeat(kEveryTick, &measure, FALSE, 0, forward, kPressed, forward, kReleased, nullptr));
        Send(kForwardButton, kPressed);
        // The wind is stepping on the timer thread before it is taken down.
        const DWORD started = GetTickCount();
        while (wind->ticks == 0 && GetTickCount() - started < kGiveUpMs)
            Sleep(1);
        ASSERT_LT(0, wind->ticks.load()) << "the wind never ticked";
        // Presses and releases from the host while the wind is taken down.
        std::thread input([this] {
            for (int i = 0; i < kInputsPerRound; ++i) {
                surface->MidiInShortMsg(0xA0u | (DWORD(kForwardButton) << 8) | (DWORD(i % 4 != 3) << 16));
                Sleep(0);
            }
        });
        Sleep(static_cast<DWORD>(round % 7));
        wind->UnbindAll();
        wind->unbound = true;
        const size_t stepsAtUnbind = TimesSet().size();
        input.join();
        EXPECT_FALSE(impl->GetTimerManager()->IsScheduled(wind.get()));
        wind.reset();
        Sleep(2 * CTimerManager::kTickMs);
        stepsAfterUnbind += TimesSet().size() - stepsAtUnbind;
    }
    EXPECT_EQ(0, ObservedTransport::ticksAfterUnbind.load()) << "a tick ran the transport after UnbindAll";
    EXPECT_EQ(0u, stepsAfterUnbind) << "a step followed UnbindAll";
    EXPECT_FALSE(impl->GetTimerManager()->IsRunning());
}
