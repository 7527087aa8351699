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
    const int kCycles = 300;
    std::atomic<int> started{0};
    std::atomic<bool> hostDone{false};
    std::atomic<int> sent{0};

    // The workers run from before the host's first cycle until after its
    // last: the host's fixed number of cycles ends the test, never the way
    // the threads happen to be scheduled.
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++started;
            do {
                if (impl->MidiOutShortMsg(0x000090u | (static_cast<DWORD>(t) << 8)) == S_OK)
                    ++sent;
                IHostMixer* mixer = nullptr;
                if (impl->GetHostMixer(&mixer) == S_OK) {
                    float value = 0.0f;
                    mixer->GetParamValue(0, 0, 0, 0, &value);
                    mixer->Release();
                }
            } while (!hostDone);
        });
    }
    while (started < kThreads)
        std::this_thread::yield();
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        const HRESULT connected = ConnectToHost();
        EXPECT_EQ(S_OK, connected);
        EXPECT_EQ(S_OK, surface->Disconnect());
        if (connected != S_OK)
            break;  // the workers are still to be joined
    }
    hostDone = true;
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(static_cast<size_t>(sent.load()), host.ShortMsgs().size()) << "what was sent reached the host";
    EXPECT_EQ(0, host.TotalOutstandingRefs());
}
