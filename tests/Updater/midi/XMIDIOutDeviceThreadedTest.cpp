// The output port with completions on the simulated driver thread, as on the
// real system, and the real clock.

#include "SimulatedMidiTest.h"
#include "XMIDIOutDevice.h"

#include <chrono>

using namespace winmm_sim;
using ::testing::ElementsAre;

namespace {

const std::vector<BYTE> kLeave = {0xF0, 0x00, 0x20, 0x3C, 0x02, 0x02, 0x4C, 0xF7};

class OutDeviceThreadedTest : public SimulatedMidiTest {
protected:
    OutDeviceThreadedTest() : SimulatedMidiTest(Delivery::Threaded) {}

    void SetUp() override
    {
        SimulatedMidiTest::SetUp();
        port = AddOutputPort("Glidedeck Update Mode");
    }

    UINT port = 0;
};

}  // namespace

// The boot loader's "leave" command is sent just before the port closes; it
// must still reach the device.
TEST_F(OutDeviceThreadedTest, AMessageSentJustBeforeCloseReachesTheDevice)
{
    SetOutputLatency(20);
    XMIDIOutDevice device(0);
    device.Open(port);
    device.SendSysEx(kLeave.data(), static_cast<DWORD>(kLeave.size()));
    device.Close();

    EXPECT_THAT(Wire(port), ElementsAre(SysExMessage(kLeave)));
    EXPECT_EQ(AbortedOutput(port), 0u);
    EXPECT_FALSE(IsOutputOpen(port));
}

// The one real-clock test of close's bound.
TEST_F(OutDeviceThreadedTest, CloseGivesUpOnAPortThatNeverFinishesWithinItsBound)
{
    SetCompletion(Completion::Manual);
    XMIDIOutDevice device(0);
    device.Open(port);
    device.SendSysEx(kLeave.data(), static_cast<DWORD>(kLeave.size()));

    const auto start = std::chrono::steady_clock::now();
    device.Close();
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_GE(took, std::chrono::milliseconds(XMIDIOutDevice::kCloseWaitMs - 20));
    EXPECT_LT(took, std::chrono::milliseconds(XMIDIOutDevice::kCloseWaitMs + 2000));
    EXPECT_EQ(AbortedOutput(port), 1u);
}

// Many messages whose completions race the header thread: every record is
// released exactly once, by the header thread or by close, and every message
// reaches the device in order.
TEST_F(OutDeviceThreadedTest, ManyMessagesAreEachReleasedOnceAndArriveInOrder)
{
    constexpr int kMessages = 200;
    std::vector<std::vector<BYTE>> messages;
    for (int i = 0; i < kMessages; ++i) {
        messages.push_back({0xF0, static_cast<BYTE>(i & 0x7F), static_cast<BYTE>(i >> 7), 0xF7});
    }
    XMIDIOutDevice device(0);
    device.Open(port);
    std::vector<WireMessage> expected;
    for (const auto& message : messages) {
        device.SendSysEx(message.data(), static_cast<DWORD>(message.size()));
        expected.push_back(SysExMessage(message));
    }
    device.Close();

    EXPECT_EQ(Wire(port), expected);
    EXPECT_EQ(CallsSince(0, {Call::OutUnprepareHeader}).size(), static_cast<std::size_t>(kMessages));
    EXPECT_EQ(AbortedOutput(port), 0u);
}
