// The device's two threads at once: the MIDI thread presses the selection,
// Shift, automation and transport-LED buttons while the refresh thread
// refreshes, the host moving its transport and WAI position meanwhile. No
// deadlock, no crash; every LED message is one the surface knows, and the
// selection ends within the host's strips and in step with the bank.
#include <atomic>
#include <thread>

#include "DeviceSurfaceFixture.h"

using namespace devicetest;

namespace {

const int kRounds = 2000;

}  // namespace

TEST_F(DeviceSurfaceTest, MidiAndRefreshThreadsShareTheButtonState)
{
    ASSERT_EQ(S_OK, Connect());
    std::atomic<bool> midiDone{false};
    std::thread midi([&] {
        // Left, Right, Bank, Output, Shift, Off, Write, Loop: pressed and
        // released in a pattern that keeps buttons held across refreshes.
        const BYTE buttons[] = {19, 21, 20, 21, 22, 2, 23, 9, 15, 19};
        for (int round = 0; round < kRounds; ++round) {
            const BYTE button = buttons[round % (sizeof(buttons) / sizeof(buttons[0]))];
            surface->MidiInShortMsg(Button(button, 1));
            if (round % 3 != 0)
                surface->MidiInShortMsg(Button(button, 0));
        }
        for (BYTE button : buttons)
            surface->MidiInShortMsg(Button(button, 0));
        midiDone = true;
    });
    std::thread refresh([&] {
        for (int round = 0; round < kRounds || !midiDone; ++round) {
            clock.Advance(50);
            {
                std::lock_guard<std::mutex> guard(host.lock);
                host.transportFlags[1] = round % 4 < 2;
                host.transportFlags[6] = round % 7 == 0;
                host.paramValues[{0, 0, 18, 0}] = static_cast<float>(round % 25);
            }
            surface->RefreshSurface(3, 0);
        }
    });
    midi.join();
    refresh.join();

    for (DWORD word : host.ShortMsgs()) {
        const BYTE status = static_cast<BYTE>(word);
        if (status != 0xA0)
            continue;
        EXPECT_LT((word >> 8) & 0xFF, 24u) << "an LED the surface has";
        EXPECT_LE(word >> 16, 1u) << "on or off";
    }
    // Settled: one more refresh on each container brings the selection in
    // step with the bank.
    Refresh();
    Refresh();
    EXPECT_LT(SelectedTrack(), 20u);
    EXPECT_LT(SelectedBus(), 4u);
    const DWORD type = SelectedStripType();
    EXPECT_TRUE(type == 0 || type == 4);
    const int offset = StateValue(type == 0 ? 2 : 4);
    EXPECT_EQ(static_cast<DWORD>(offset), type == 0 ? SelectedTrack() : SelectedBus());
}
