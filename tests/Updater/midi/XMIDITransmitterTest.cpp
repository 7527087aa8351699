// What the transmitter sends for each operation, as the device receives it.

#include "SimulatedMidiTest.h"
#include "XMIDIOutDevice.h"
#include "XMIDITransmitter.h"

#include <functional>

using namespace winmm_sim;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Each entry is run by two tests: with a port attached, the device must have received exactly
// wire, in that order; without one, nothing may arrive. An empty wire says that the operation
// sends nothing even when a port is attached.
struct Operation {
    const char* name;
    std::function<void(XMIDITransmitter&)> call;
    std::vector<WireMessage> wire;
};

class TransmitterTest : public SimulatedMidiTest, public ::testing::WithParamInterface<Operation> {
protected:
    void SetUp() override
    {
        SimulatedMidiTest::SetUp();
        port = AddOutputPort("Glidedeck");
    }

    // The index AddOutputPort returned; tests open the device on it and read the same index back
    // through Wire.
    UINT port = 0;
};

// At namespace scope so that the captureless lambda in the table can use it; being an array,
// sizeof gives its full 6 bytes.
const BYTE kIdentityRequest[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

// The expected status byte holds the command in its high four bits and the channel modulo 16 in
// its low four: channel 17 becomes 1, and 0x90 with 1 gives 0x91. Messages with one data byte are
// expected with 0 as the second.
const Operation kOperations[] = {
    {"NoteOn", [](XMIDITransmitter& t) { t.NoteOn(1, 60, 64); }, {ShortMessage(0x91, 0x3C, 0x40)}},
    {"NoteOnChannel17IsChannel1", [](XMIDITransmitter& t) { t.NoteOn(17, 60, 64); }, {ShortMessage(0x91, 0x3C, 0x40)}},
    {"NoteOffSendsVelocity0", [](XMIDITransmitter& t) { t.NoteOff(0, 60, 64); }, {ShortMessage(0x80, 0x3C, 0x00)}},
    // Channel 16 is one past the last: unmasked, its bit would turn 80 into 90, a note-on.
    {"NoteOffChannel16IsChannel0",
     [](XMIDITransmitter& t) { t.NoteOff(16, 60, 64); },
     {ShortMessage(0x80, 0x3C, 0x00)}},
    {"ControlChange", [](XMIDITransmitter& t) { t.ControlChange(15, 7, 100); }, {ShortMessage(0xBF, 0x07, 0x64)}},
    {"PitchBendLeastSignificantFirst",
     [](XMIDITransmitter& t) { t.PitchBend(2, 0x01, 0x40); },
     {ShortMessage(0xE2, 0x01, 0x40)}},
    {"ChannelPressure", [](XMIDITransmitter& t) { t.ChannelPressure(3, 0x30); }, {ShortMessage(0xD3, 0x30, 0x00)}},
    {"ProgramChange", [](XMIDITransmitter& t) { t.ProgramChange(4, 0x10); }, {ShortMessage(0xC4, 0x10, 0x00)}},
    {"PolyPressure", [](XMIDITransmitter& t) { t.PolyPressure(0x25, 0x3C, 0x11); }, {ShortMessage(0xA5, 0x3C, 0x11)}},
    {"ResetAllControllersSendsNothing", [](XMIDITransmitter& t) { t.ResetAllControllers(0); }, {}},
    {"AllNotesOffSendsNothing", [](XMIDITransmitter& t) { t.AllNotesOff(0); }, {}},
    {"AllSoundOffSendsNothing", [](XMIDITransmitter& t) { t.AllSoundOff(0); }, {}},
    {"SysExUnchanged",
     [](XMIDITransmitter& t) { t.SendSysEx(kIdentityRequest, sizeof kIdentityRequest); },
     {SysExMessage({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7})}},
};

}  // namespace

TEST_P(TransmitterTest, SendsTheOperationsMessage)
{
    XMIDIOutDevice device(0);
    device.Open(port);
    XMIDITransmitter transmitter(&device);

    GetParam().call(transmitter);
    device.Close();

    EXPECT_EQ(Wire(port), GetParam().wire);
}

TEST_P(TransmitterTest, SendsNothingWithoutAPort)
{
    // The device is open although the transmitter has no port, so a message that did go out would
    // have somewhere to show up.
    XMIDIOutDevice device(0);
    device.Open(port);
    XMIDITransmitter transmitter;
    EXPECT_EQ(transmitter.GetOutPort(), nullptr);

    GetParam().call(transmitter);
    device.Close();

    EXPECT_THAT(Wire(port), IsEmpty());
}

// The entry's name becomes part of the test's name, so names must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Operations, TransmitterTest, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<Operation>& p) { return p.param.name; });

// A plain test on the parameterised fixture: it runs once and must not call GetParam, which has no
// value here.
TEST_F(TransmitterTest, ThePortCanBeSetAndClearedLater)
{
    XMIDIOutDevice device(0);
    device.Open(port);
    XMIDITransmitter transmitter;
    transmitter.SetOutPort(&device);
    // The two calls use different notes, 0 and 1, so the wire tells which of them got through.
    transmitter.NoteOn(0, 0, 100);
    transmitter.SetOutPort(nullptr);
    transmitter.NoteOn(0, 1, 100);
    device.Close();
    EXPECT_THAT(Wire(port), ElementsAre(ShortMessage(0x90, 0x00, 0x64)));
}
