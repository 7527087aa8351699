// The simulated surface, boot loader and echo at the far end of the simulated
// ports, and unplugging: the engine's tests stand on them, so they must
// behave as the update protocol and the system describe.

#include "midi/RecordingReceiver.h"
#include "SimulatedMidiTest.h"
#include "XMIDIInDevice.h"
#include "XMIDIOutDevice.h"
#include "winmm_sim/Devices.h"

using namespace winmm_sim;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

std::vector<BYTE> Maker(std::vector<BYTE> command)
{
    std::vector<BYTE> bytes = {0xF0, 0x00, 0x20, 0x3C, 0x02, 0x02};
    bytes.insert(bytes.end(), command.begin(), command.end());
    bytes.push_back(0xF7);
    return bytes;
}

// The boot loader's two answers: kDone for a command it carried out, kFailed for one it refused.
const std::vector<BYTE> kDone = Maker({0x0D});
const std::vector<BYTE> kFailed = Maker({0x3F});

// One port pair with the library's devices, recording what comes back.
class DeviceTest : public SimulatedMidiTest {
protected:
    void SetUp() override
    {
        SimulatedMidiTest::SetUp();
        AddInputPort("Glidedeck Update Mode");
        AddOutputPort("Glidedeck Update Mode");
        // The input must be open and recording before a test sends anything, since an answer
        // without an open input port is counted as lost input.
        in.Open(0);
        in.StartRecording();
        out.Open(0);
    }

    void TearDown() override
    {
        // Both ports close here, before the members go: sent is declared last and so destroyed
        // first, while out may still point at its bytes.
        in.Close();
        out.Close();
        SimulatedMidiTest::TearDown();
    }

    void Send(const std::vector<BYTE>& message)
    {
        sent.push_back(message);  // the port keeps pointing at the bytes
        out.SendSysEx(sent.back().data(), static_cast<DWORD>(sent.back().size()));
    }

    // Declared before in, which holds a pointer to it, so that it is destroyed after it.
    RecordingReceiver receiver;
    XMIDIInDevice in{0, &receiver};
    XMIDIOutDevice out{0};
    std::deque<std::vector<BYTE>> sent;
};

}  // namespace

TEST_F(DeviceTest, TheBootLoaderWritesWordsToThePageOfTheAddress)
{
    AttachBootLoader(0, 0);
    Send(Maker({'e'}));
    Send(Maker({'A', 0x00, 0x41, 0x00}));  // word 65: page 1, second word
    // A data byte travels as its low seven bits and then bit 7: 34 with 01 is 34 + 80 = B4.
    Send(Maker({'c', 0x12, 0x00}));
    Send(Maker({'C', 0x34, 0x01}));  // B4
    // No new address is needed: the "C" before this advanced it from word 65 to word 66.
    Send(Maker({'c', 0x2B, 0x01}));  // AB
    Send(Maker({'C', 0x4D, 0x01}));  // CD
    // Word 64 is the first of page 1. The write goes to the page of the current address, so the
    // address is set again before it.
    Send(Maker({'A', 0x00, 0x40, 0x00}));
    Send(Maker({'m'}));
    Send(Maker({'x'}));
    Send(Maker({'L'}));

    const BootLoaderState state = BootLoader(0);
    std::vector<BYTE> flash(kFlashPages * kFlashPageBytes, 0xFF);
    // Word 65 starts at byte 65 x 2 = 130, low byte first; word 66 follows at 132. The words never
    // sent, such as word 64 at 128, stay FF.
    flash[130] = 0x12;
    flash[131] = 0xB4;
    flash[132] = 0xAB;
    flash[133] = 0xCD;
    EXPECT_TRUE(state.flash == flash);
    EXPECT_EQ(state.commands, "eAcCcCAmxL");
    EXPECT_EQ(state.received, 10u);
    EXPECT_TRUE(state.left);
    EXPECT_THAT(state.errors, IsEmpty());
    // Every command is acknowledged, the leave command included.
    EXPECT_EQ(receiver.SysExChunks(), std::vector<std::vector<BYTE>>(10, kDone));
}

TEST_F(DeviceTest, TheBootLoaderAddressCarriesBit7InTheFlags)
{
    AttachBootLoader(0, 0);
    // Flag bit 1 is bit 7 of the low byte: 00 becomes 80, word 128, and 128 / 64 words per page is
    // page 2.
    Send(Maker({'A', 0x00, 0x00, 0x02}));  // word 0x0080: page 2
    Send(Maker({'c', 0x01, 0x00}));
    Send(Maker({'C', 0x02, 0x00}));
    Send(Maker({'m'}));
    // Word 128 x 2 bytes is offset 256. Were the flag ignored, the bytes would land at offset 0.
    EXPECT_EQ(BootLoader(0).flash[256], 0x01);
    EXPECT_EQ(BootLoader(0).flash[257], 0x02);
}

TEST_F(DeviceTest, TheBootLoaderRefusesWhatItCannotCarryOutAndIgnoresOtherMessages)
{
    AttachBootLoader(0, 0);
    Send(Maker({'Z'}));
    // Only flag bits 0 and 1 carry address bits, so 04 is refused.
    Send(Maker({'A', 0x00, 0x00, 0x04}));
    // The value must fit in seven bits; 80 belongs in the last byte as 01.
    Send(Maker({'c', 0x80, 0x00}));
    // FF FF is a well-formed address and is acknowledged; only the write to it fails, as 65535 /
    // 64 gives page 1023.
    Send(Maker({'A', 0x7F, 0x7F, 0x03}));
    Send(Maker({'m'}));  // page 1023: beyond the flash
    Send({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});

    const BootLoaderState state = BootLoader(0);
    // The identity request is logged as "-" and gets neither an answer nor an error, so six
    // messages give five answers and four errors.
    EXPECT_EQ(state.commands, "ZAcAm-");
    EXPECT_EQ(state.errors.size(), 4u);
    EXPECT_THAT(receiver.SysExChunks(), ElementsAre(kFailed, kFailed, kFailed, kDone, kFailed));
}

TEST_F(DeviceTest, TheSurfaceAnswersTheIdentityRequestOnly)
{
    AttachSurface(0, 0, IdentityReply("1.35"));
    Send(Maker({'x'}));
    // Sent with device ID 00 here, while other tests use 7F: the surface answers both.
    Send({0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7});
    // One answer for two messages: the boot loader's probe "x" stays unanswered. The version is
    // the four characters before the F7.
    EXPECT_THAT(receiver.SysExChunks(),
                ElementsAre(std::vector<BYTE>{0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x00, 0x20, 0x3C, 0x00, 0x01, 0x00, 0x01,
                                              '1', '.', '3', '5', 0xF7}));
}

TEST_F(DeviceTest, AnEchoSendsBackEveryMessageUnchanged)
{
    AttachEcho(0, 0);
    Send(Maker({'x'}));
    ASSERT_EQ(out.SendShortMessage(0x90, 0x3C, 0x40), 0u);
    Send({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});

    // SysEx and short messages are recorded in separate lists, so their order relative to each
    // other is not checked.
    EXPECT_THAT(receiver.SysExChunks(),
                ElementsAre(Maker({'x'}), std::vector<BYTE>{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
    EXPECT_THAT(receiver.ShortMessages(), ElementsAre(RecordingReceiver::Short{0x90, 0x00, 0x3C, 0x40, 0}));
}

// Without an input port open, an answer is counted as lost input.
TEST(SimulatedSurfaceTest, ALateAnswerUnderSynchronousDeliveryNeedsAScheduler)
{
    // This test has no fixture, so it clears the simulation itself, before and after.
    Reset();
    AddInputPort("Glidedeck");
    AddOutputPort("Glidedeck");
    AttachSurface(0, 0, IdentityReply("1.35"), 10);
    HMIDIOUT handle = nullptr;
    ASSERT_EQ(midiOutOpen(&handle, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    BYTE request[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    MIDIHDR header = {};
    header.lpData = reinterpret_cast<LPSTR>(request);
    header.dwBufferLength = sizeof request;
    ASSERT_EQ(midiOutPrepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);

    ASSERT_EQ(midiOutLongMsg(handle, &header, sizeof header), MMSYSERR_NOERROR);
    // Without a scheduler the answer is dropped and reported as a violation; it never reaches the
    // input side, so it does not count as lost either.
    EXPECT_EQ(LostInputBytes(0), 0u);
    EXPECT_THAT(Violations(), ElementsAre(::testing::HasSubstr("no scheduler is set")));

    std::vector<std::function<void()>> later;
    // Keeps the work instead of running it, so the test can look at the state before and after the
    // answer falls due.
    SetScheduler([&](DWORD delayMs, std::function<void()> work) {
        EXPECT_EQ(delayMs, 10u);
        later.push_back(std::move(work));
    });
    ASSERT_EQ(midiOutLongMsg(handle, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(LostInputBytes(0), 0u);
    ASSERT_EQ(later.size(), 1u);
    later[0]();
    // Only now does the answer arrive, and with no input open all its bytes are lost.
    EXPECT_EQ(LostInputBytes(0), IdentityReply("1.35").size());

    EXPECT_EQ(midiOutUnprepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(handle), MMSYSERR_NOERROR);
    Reset();
}

TEST(UnplugTest, PortsVanishFromTheListsAndTheirOpenHandlesFailButClose)
{
    Reset();
    AddInputPort("A");
    AddInputPort("Glidedeck");
    AddInputPort("C");
    AddOutputPort("Glidedeck");
    AddOutputPort("E");
    HMIDIOUT handle = nullptr;
    ASSERT_EQ(midiOutOpen(&handle, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);

    // Input 1 and output 0, the "Glidedeck" pair; the output is the one held open.
    Unplug(1, 0);

    EXPECT_EQ(midiInGetNumDevs(), 2u);
    EXPECT_EQ(midiOutGetNumDevs(), 1u);
    MIDIINCAPSA caps = {};
    // The ports behind the gap move up: "C" was input 2 and is now 1, which leaves 2 out of range.
    ASSERT_EQ(midiInGetDevCapsA(1, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "C");
    EXPECT_EQ(midiInGetDevCapsA(2, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    // The status byte 90 is the lowest byte, then 3C and 40.
    EXPECT_EQ(midiOutShortMsg(handle, 0x403C90), MMSYSERR_NODRIVER);
    BYTE bytes[] = {0xF0, 0xF7};
    MIDIHDR header = {};
    header.lpData = reinterpret_cast<LPSTR>(bytes);
    header.dwBufferLength = sizeof bytes;
    EXPECT_EQ(midiOutPrepareHeader(handle, &header, sizeof header), MMSYSERR_NODRIVER);
    // Reset and close still succeed, so an owner can let go of a handle whose port has gone.
    EXPECT_EQ(midiOutReset(handle), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(handle), MMSYSERR_NOERROR);
    // The refused note left nothing on the wire, and using the handle of an unplugged port is no
    // violation.
    EXPECT_THAT(Wire(0), IsEmpty());
    EXPECT_THAT(Violations(), IsEmpty());
    Reset();
}
