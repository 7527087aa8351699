// How the engine keeps its ports and its reply: ports the system will not
// close, the hand-over of replies between the MIDI callback thread and the
// waiting thread, and one run on the real clock and the driver thread.

#include "BuiltInFirmware.h"
#include "EngineTest.h"
#include "FreedMemory.h"

#include <atomic>
#include <thread>

using namespace winmm_sim;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A port the system refuses to close still has the system's pointer to its
// object, which the system passes to every callback: the object must not be
// freed.
TEST_F(EngineTest, APortThatRefusesToCloseIsNotFreedUnderTheSystem)
{
    AtmelX& engine = EngineWithSurface();
    ASSERT_TRUE(engine.FindSurface());
    FailCall(Call::InClose, MMSYSERR_ERROR);
    FailCall(Call::OutClose, MMSYSERR_ERROR);
    FreedMemory freed;

    engine.ClosePorts();

    ASSERT_TRUE(IsInputOpen(0));
    ASSERT_TRUE(IsOutputOpen(0));
    const std::vector<DWORD_PTR> instances = OpenInstances();
    ASSERT_EQ(instances.size(), 2u);
    ASSERT_FALSE(freed.Overflowed());
    for (DWORD_PTR instance : instances) {
        EXPECT_FALSE(freed.WasFreed(reinterpret_cast<const void*>(instance))) << "a port object was freed";
    }
    // Nothing more goes out through the engine.
    const std::vector<BYTE> leave = Maker({0x4C});
    engine.SendSysEx(leave.data(), static_cast<DWORD>(leave.size()));
    EXPECT_EQ(Wire(0).size(), 1u);
    Reset();  // the simulated ports forget the handles left open
}

// A port that closes is destroyed.
TEST_F(EngineTest, PortsThatCloseAreFreed)
{
    AtmelX& engine = EngineWithSurface({});
    ASSERT_FALSE(engine.FindSurface());
    const std::vector<DWORD_PTR> instances = OpenInstances();
    ASSERT_EQ(instances.size(), 2u);
    FreedMemory freed;

    engine.ClosePorts();

    EXPECT_THAT(OpenInstances(), IsEmpty());
    for (DWORD_PTR instance : instances) {
        EXPECT_TRUE(freed.WasFreed(reinterpret_cast<const void*>(instance)));
    }
}

TEST_F(EngineTest, AChunkLongerThanTheReplyBufferIsCutToIt)
{
    AtmelX& engine = EngineWithSurface();
    ASSERT_TRUE(engine.FindSurface());
    std::vector<BYTE> chunk(4096, 0x55);
    const std::vector<BYTE> header = MakerHeader();
    std::copy(header.begin(), header.end(), chunk.begin());

    engine.OnSysEx(chunk.data(), static_cast<DWORD>(chunk.size()));

    EXPECT_TRUE(engine.WaitForAck());
    engine.ClosePorts();
    EXPECT_FALSE(IsInputOpen(0));
    EXPECT_FALSE(IsOutputOpen(0));
}

namespace {

// Waits for the reply without a time limit, so that only the hand-over, not
// the machine's load, decides the test below.
class PatientClock : public XMIDIClock {
public:
    DWORD Milliseconds() override { return 0; }
    void Sleep(DWORD) override {}
    bool WaitForSignal(HANDLE signal, DWORD) override { return WaitForSingleObject(signal, INFINITE) == WAIT_OBJECT_0; }
};

}  // namespace

// Replies keep arriving on another thread while sends clear the reply: a
// wait must never see the flag set over a reply cleared half-way.
TEST(AtmelXReplyTest, AReplyArrivingWhileASendClearsIsSeenWholeOrNotAtAll)
{
    PatientClock clock;
    AtmelX engine(clock);
    const std::vector<BYTE> reply = IdentityReply("1.35");
    std::atomic<bool> stop{false};
    std::thread callback([&] {
        while (!stop) {
            engine.OnSysEx(reply.data(), static_cast<DWORD>(reply.size()));
        }
    });

    constexpr int kRounds = 2000;
    int refused = 0;
    for (int round = 0; round < kRounds; ++round) {
        engine.SendSysEx(reply.data(), 1);  // no port: only clears
        refused += engine.CheckFirmwareVersion() ? 0 : 1;
    }
    stop = true;
    callback.join();

    EXPECT_EQ(refused, 0);
}

namespace {

class RealClockTest : public SimulatedMidiTest {
protected:
    RealClockTest() : SimulatedMidiTest(Delivery::Threaded) {}
};

}  // namespace

// The one run of the engine on the real clock, with the replies on the
// simulated driver thread: the waits wake on the reply.
TEST_F(RealClockTest, FindsTheSurfaceAndUpdatesItsBootLoader)
{
    AddInputPort("Glidedeck");
    AddOutputPort("Glidedeck");
    AddInputPort("Glidedeck Update Mode");
    AddOutputPort("Glidedeck Update Mode");
    AttachSurface(0, 0, IdentityReply("1.35"), 50);
    AttachBootLoader(1, 1);
    std::vector<BYTE> image(kBuiltInFirmware, kBuiltInFirmware + 2 * 128);
    AtmelX engine(XMIDISystemClock(), FirmwareImage{image.data(), static_cast<int>(image.size())});

    EXPECT_TRUE(engine.FindSurface());
    ASSERT_TRUE(engine.FindUpdateModeSurface());
    EXPECT_TRUE(engine.DownloadFirmware());
    engine.LeaveUpdateMode();

    const BootLoaderState bootLoader = BootLoader(1);
    EXPECT_TRUE(bootLoader.left);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), bootLoader.flash.begin()));
    EXPECT_EQ(bootLoader.flash[image.size()], 0xFF);
    EXPECT_THAT(bootLoader.errors, IsEmpty());
    EXPECT_FALSE(IsOutputOpen(1));
    EXPECT_EQ(AbortedOutput(1), 0u);
}
