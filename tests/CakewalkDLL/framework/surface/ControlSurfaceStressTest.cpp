// MIDI output and host-interface getters on several threads while the host
// connects and disconnects the surface: no reference may be lost or used
// after the surface gave it back.
#include <atomic>
#include <thread>

#include "SurfaceFixture.h"

using SurfaceStressTest = SurfaceFixture;

TEST_F(SurfaceStressTest, OutputAndGettersRaceConnectAndDisconnect)
{
    const int kThreads = 4;
    const int kIterations = 3000;
    const int kMaxCycles = 100000;  // bounds the run should the workers stall
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::atomic<int> sent{0};
    std::atomic<int> refused{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++started;
            for (int i = 0; i < kIterations; ++i) {
                const HRESULT hr = impl->MidiOutShortMsg(0x000090u | (static_cast<DWORD>(t) << 8));
                (hr == S_OK ? sent : refused)++;
                IHostMixer* mixer = nullptr;
                if (impl->GetHostMixer(&mixer) == S_OK) {
                    float value = 0.0f;
                    mixer->GetParamValue(0, 0, 0, 0, &value);
                    mixer->Release();
                }
            }
            ++finished;
        });
    }
    while (started < kThreads)
        std::this_thread::yield();
    // The host connects and disconnects for as long as the workers run.
    int cycles = 0;
    for (; finished < kThreads && cycles < kMaxCycles; ++cycles) {
        ASSERT_EQ(S_OK, ConnectToHost());
        ASSERT_EQ(S_OK, surface->Disconnect());
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_GT(cycles, 0);
    EXPECT_EQ(kThreads * kIterations, sent + refused);
    EXPECT_EQ(static_cast<size_t>(sent.load()), host.ShortMsgs().size());
    EXPECT_EQ(0, host.TotalOutstandingRefs());
}
