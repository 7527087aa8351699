// The input port with callbacks on the simulated driver thread, as on the
// real system: stopping must not race the callback that hands buffers back.

#include "RecordingReceiver.h"
#include "SimulatedMidiTest.h"
#include "XMIDIInDevice.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace winmm_sim;
using ::testing::ElementsAre;

namespace {

class InDeviceThreadedTest : public SimulatedMidiTest {
protected:
    InDeviceThreadedTest() : SimulatedMidiTest(Delivery::Threaded) {}

    void SetUp() override
    {
        SimulatedMidiTest::SetUp();
        port = AddInputPort("Glidedeck");
    }

    UINT port = 0;
};

// Holds the driver thread inside OnSysEx until released.
class GateReceiver : public RecordingReceiver {
public:
    void OnSysEx(const BYTE* data, DWORD length) override
    {
        RecordingReceiver::OnSysEx(data, length);
        entered.set_value();
        release.wait_for(std::chrono::seconds(5));
    }

    std::promise<void> entered;
    std::shared_future<void> release;
};

}  // namespace

TEST_F(InDeviceThreadedTest, SysExArrivesInPiecesOnTheDriverThread)
{
    RecordingReceiver receiver;
    XMIDIInDevice device(0, &receiver);
    device.Open(port);
    device.StartRecording();
    const std::vector<BYTE> message = MakeSysEx(600);

    SendSysEx(port, message, 1);

    ASSERT_TRUE(receiver.WaitForSysExChunks(3, 5000));
    ASSERT_TRUE(WaitIdle(5000));
    const auto chunks = receiver.SysExChunks();
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0], std::vector<BYTE>(message.begin(), message.begin() + 256));
    EXPECT_EQ(chunks[1], std::vector<BYTE>(message.begin() + 256, message.begin() + 512));
    EXPECT_EQ(chunks[2], std::vector<BYTE>(message.begin() + 512, message.end()));
    EXPECT_EQ(QueuedInputBuffers(port), 3u);
}

// The callback still works on a buffer the port has returned: stopping waits
// for it before the buffer is freed (one real-clock test of that wait).
TEST_F(InDeviceThreadedTest, StopWaitsUntilTheCallbackIsDoneWithItsBuffer)
{
    GateReceiver receiver;
    std::promise<void> release;
    receiver.release = release.get_future().share();
    XMIDIInDevice device(0, &receiver);
    device.Open(port);
    device.StartRecording();
    SendSysEx(port, MakeSysEx(10), 1);
    ASSERT_EQ(receiver.entered.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);

    auto stopped = std::async(std::launch::async, [&] { device.StopRecording(); });
    EXPECT_EQ(stopped.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "stop returned while the callback still held a buffer";
    release.set_value();
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(5)), std::future_status::ready);

    EXPECT_EQ(device.GetState(), XMIDIInDevice::kOpen);
    EXPECT_EQ(QueuedInputBuffers(port), 0u);
    ASSERT_TRUE(WaitIdle(5000));
    device.Close();
}

// The driver thread hands buffers back while the owner stops recording. For
// a fixed number of rounds, with the stop after a varying number of the
// message's eight pieces, no buffer may stay with the port once the stop has
// returned (it would be freed while queued), and nothing may be unprepared
// while queued.
TEST_F(InDeviceThreadedTest, StoppingWhileBuffersAreHandedBackLeavesNoneWithThePort)
{
    const DWORD ownerThread = GetCurrentThreadId();
    std::atomic<unsigned> handBacks{0};
    // Widens the window between the callback's look at the state and its
    // hand-back of the buffer.
    SetHook(Call::InAddBuffer, [&] {
        if (GetCurrentThreadId() != ownerThread && (++handBacks % 2) == 0) {
            std::this_thread::yield();
        }
    });
    RecordingReceiver receiver;
    XMIDIInDevice device(0, &receiver);
    device.Open(port);
    const std::vector<BYTE> message = MakeSysEx(2000);  // 7 x 256 + 208

    constexpr int kRounds = 160;
    std::size_t stoppedMidMessage = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::size_t before = receiver.SysExChunks().size();
        device.StartRecording();
        SendSysEx(port, message, static_cast<DWORD>(round));
        ASSERT_TRUE(receiver.WaitForSysExChunks(before + round % 8, 5000)) << "round " << round;

        device.StopRecording();

        ASSERT_EQ(QueuedInputBuffers(port), 0u) << "round " << round;
        ASSERT_TRUE(WaitIdle(5000));
        ASSERT_THAT(Violations(), ::testing::IsEmpty()) << "round " << round;
        if (receiver.SysExChunks().size() - before < 8) {
            ++stoppedMidMessage;
        }
    }
    device.Close();
    EXPECT_GT(handBacks.load(), 0u) << "no buffer was ever handed back";
    EXPECT_GT(stoppedMidMessage, 0u) << "no stop came while the message was arriving";
}
