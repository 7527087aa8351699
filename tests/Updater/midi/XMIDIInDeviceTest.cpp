// The input port on the simulated MIDI system with synchronous delivery:
// every callback has run when the call that caused it returns.

#include "FakeClock.h"
#include "RecordingReceiver.h"
#include "SimulatedMidiTest.h"
#include "XMIDIExceptions.h"
#include "XMIDIInDevice.h"

using namespace winmm_sim;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Names the operations as values, so that the tables below can list them; Do turns a value back
// into the call.
enum class Op { Open, StartRecording, StopRecording, Close };

const char* OpName(Op op)
{
    switch (op) {
    case Op::Open: return "Open";
    case Op::StartRecording: return "StartRecording";
    case Op::StopRecording: return "StopRecording";
    case Op::Close: return "Close";
    }
    // Reached only by a value outside the enumeration; the names become part of test names.
    return "?";
}

const char* StateName(XMIDIInDevice::State state)
{
    switch (state) {
    case XMIDIInDevice::kClosed: return "Closed";
    case XMIDIInDevice::kOpen: return "Open";
    case XMIDIInDevice::kRecording: return "Recording";
    }
    return "?";
}

// The calls that the transition table compares. Preparing headers is left out, so the rows need
// not list it. InStop is included although no row expects it: a stop made through it instead of
// InReset would show as a difference.
const std::vector<Call> kPortCalls = {Call::InOpen,  Call::InClose, Call::InAddBuffer,
                                      Call::InStart, Call::InStop,  Call::InReset};

class InDeviceTest : public SimulatedMidiTest {
protected:
    void SetUp() override
    {
        // The base resets the simulated system, so the port has to be added after it.
        SimulatedMidiTest::SetUp();
        port = AddInputPort("Glidedeck");
    }

    // Takes a newly made device to the state through its public operations: Recording goes through
    // Open first, and Closed needs no call at all.
    static void BringTo(XMIDIInDevice& device, UINT portIndex, XMIDIInDevice::State state)
    {
        if (state != XMIDIInDevice::kClosed) {
            device.Open(portIndex);
        }
        if (state == XMIDIInDevice::kRecording) {
            device.StartRecording();
        }
        // A failed ASSERT leaves only this helper; the calling test goes on with the device in the
        // wrong state, but is marked as failed.
        ASSERT_EQ(device.GetState(), state);
    }

    // Only Open uses portIndex; the other operations act on the port that the device already has.
    static void Do(XMIDIInDevice& device, Op op, UINT portIndex)
    {
        switch (op) {
        case Op::Open: device.Open(portIndex); break;
        case Op::StartRecording: device.StartRecording(); break;
        case Op::StopRecording: device.StopRecording(); break;
        case Op::Close: device.Close(); break;
        }
    }

    UINT port = 0;
    // A member, so it outlives the devices, which are locals of the tests and may deliver to it
    // until they are gone.
    RecordingReceiver receiver;
};

// --- every operation in every state ------------------------------------

struct Transition {
    XMIDIInDevice::State from;
    Op op;
    XMIDIInDevice::State to;
    // An empty list demands that the operation leaves the port alone.
    std::vector<Call> calls;  // the port calls the operation makes, in order
};

class InDeviceTransitionTest : public InDeviceTest, public ::testing::WithParamInterface<Transition> {};

const Call kAdd = Call::InAddBuffer;
// All four operations in all three states, twelve rows. Starting queues the three buffers before
// InStart, so input finds them waiting. Leaving Recording begins with InReset, which hands the
// buffers back; it has to come before InClose, because a port that holds buffers refuses to close.
// Opening a port that is already open closes it first.
const Transition kTransitions[] = {
    {XMIDIInDevice::kClosed, Op::Open, XMIDIInDevice::kOpen, {Call::InOpen}},
    {XMIDIInDevice::kClosed, Op::StartRecording, XMIDIInDevice::kClosed, {}},
    {XMIDIInDevice::kClosed, Op::StopRecording, XMIDIInDevice::kClosed, {}},
    {XMIDIInDevice::kClosed, Op::Close, XMIDIInDevice::kClosed, {}},
    {XMIDIInDevice::kOpen, Op::Open, XMIDIInDevice::kOpen, {Call::InClose, Call::InOpen}},
    {XMIDIInDevice::kOpen, Op::StartRecording, XMIDIInDevice::kRecording, {kAdd, kAdd, kAdd, Call::InStart}},
    {XMIDIInDevice::kOpen, Op::StopRecording, XMIDIInDevice::kOpen, {}},
    {XMIDIInDevice::kOpen, Op::Close, XMIDIInDevice::kClosed, {Call::InClose}},
    {XMIDIInDevice::kRecording, Op::Open, XMIDIInDevice::kOpen, {Call::InReset, Call::InClose, Call::InOpen}},
    {XMIDIInDevice::kRecording, Op::StartRecording, XMIDIInDevice::kRecording, {}},
    {XMIDIInDevice::kRecording, Op::StopRecording, XMIDIInDevice::kOpen, {Call::InReset}},
    {XMIDIInDevice::kRecording, Op::Close, XMIDIInDevice::kClosed, {Call::InReset, Call::InClose}},
};

}  // namespace

TEST_P(InDeviceTransitionTest, LeavesThePortInTheExpectedState)
{
    const Transition& t = GetParam();
    {
        // Lives in an inner block, so that the check after the block sees the port as the
        // destructor left it.
        XMIDIInDevice device(0, &receiver);
        BringTo(device, port, t.from);
        // Taken after BringTo, so that the calls which led to the starting state are not counted.
        const std::size_t mark = CallMark();

        Do(device, t.op, port);

        EXPECT_EQ(device.GetState(), t.to);
        EXPECT_THAT(CallsSince(mark, kPortCalls), ElementsAreArray(t.calls));
        // Asks the simulated port itself, so a device that only changes its own state would not
        // pass.
        EXPECT_EQ(IsInputOpen(port), t.to != XMIDIInDevice::kClosed);
        EXPECT_EQ(IsInputStarted(port), t.to == XMIDIInDevice::kRecording);
        // Buffers lie with the port only while recording; in the other two states none may be left
        // there.
        EXPECT_EQ(QueuedInputBuffers(port), t.to == XMIDIInDevice::kRecording ? 3u : 0u);
    }
    EXPECT_FALSE(IsInputOpen(port)) << "destruction closes the port";
}

INSTANTIATE_TEST_SUITE_P(EveryState, InDeviceTransitionTest, ::testing::ValuesIn(kTransitions),
                         [](const ::testing::TestParamInfo<Transition>& p) {
                             // Gives names such as RecordingClose, unique because each pair of
                             // state and operation has one row.
                             return std::string(StateName(p.param.from)) + OpName(p.param.op);
                         });

// --- failures of the system's calls ----------------------------------------

namespace {

struct Failure {
    const char* name;
    XMIDIInDevice::State from;
    Op op;
    Call failing;
    unsigned skip;  // successful calls of that kind before the failing one
    MMRESULT result;
    XMIDIInDevice::State after;
    const char* text;
};

class InDeviceFailureTest : public InDeviceTest, public ::testing::WithParamInterface<Failure> {};

// The rows for starting fail at different depths. StartRefused has all three buffers queued by
// then. SecondBufferRefused skips one call, so one buffer is already with the port.
// ThirdBufferNotPrepared skips two, so two are queued and the third never gets there. All of them
// must be taken back. CloseWhileRecordingRefused ends in Open, not Recording, because the
// recording has been stopped before InClose is refused.
const Failure kFailures[] = {
    {"OpenRefused", XMIDIInDevice::kClosed, Op::Open, Call::InOpen, 0, MMSYSERR_ALLOCATED, XMIDIInDevice::kClosed,
     "The specified device is already in use. Wait until it is free, and then try again."},
    {"StartRefused", XMIDIInDevice::kOpen, Op::StartRecording, Call::InStart, 0, MMSYSERR_NOMEM, XMIDIInDevice::kOpen,
     "Not enough memory available for this task. Quit one or more applications to increase available memory, "
     "and then try again."},
    {"SecondBufferRefused", XMIDIInDevice::kOpen, Op::StartRecording, Call::InAddBuffer, 1, MMSYSERR_INVALPARAM,
     XMIDIInDevice::kOpen, "An invalid parameter was passed to a system function."},
    {"ThirdBufferNotPrepared", XMIDIInDevice::kOpen, Op::StartRecording, Call::InPrepareHeader, 2, MMSYSERR_NOMEM,
     XMIDIInDevice::kOpen,
     "Not enough memory available for this task. Quit one or more applications to increase available memory, "
     "and then try again."},
    {"CloseRefused", XMIDIInDevice::kOpen, Op::Close, Call::InClose, 0, MMSYSERR_ERROR, XMIDIInDevice::kOpen,
     "Undefined external error."},
    {"CloseWhileRecordingRefused", XMIDIInDevice::kRecording, Op::Close, Call::InClose, 0, MMSYSERR_INVALHANDLE,
     XMIDIInDevice::kOpen, "The specified device handle is invalid."},
};

}  // namespace

TEST_P(InDeviceFailureTest, RaisesTheSystemsTextAndGivesBackWhatItQueued)
{
    const Failure& f = GetParam();
    XMIDIInDevice device(0, &receiver);
    BringTo(device, port, f.from);
    // Set after BringTo, so that the refusal meets the operation under test and not the way to the
    // starting state.
    FailCall(f.failing, f.result, f.skip);

    try {
        Do(device, f.op, port);
        FAIL() << "no exception";
    } catch (const XMIDIInException& e) {
        EXPECT_STREQ(e.what(), f.text);
    }
    EXPECT_EQ(device.GetState(), f.after);
    EXPECT_EQ(IsInputOpen(port), f.after != XMIDIInDevice::kClosed);
    EXPECT_FALSE(IsInputStarted(port));
    EXPECT_EQ(QueuedInputBuffers(port), 0u) << "nothing stays with the port";
    // A header that was prepared but never queued would escape the buffer count, so the prepared
    // headers are counted too.
    EXPECT_EQ(PreparedHeaders(), 0u);

    // The port is usable again: the refusal was a single one.
    device.Open(port);
    device.StartRecording();
    EXPECT_EQ(device.GetState(), XMIDIInDevice::kRecording);
    // Closing without an exception also shows that the second recording's buffers came back.
    device.Close();
    EXPECT_EQ(device.GetState(), XMIDIInDevice::kClosed);
}

INSTANTIATE_TEST_SUITE_P(System, InDeviceFailureTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& p) { return p.param.name; });

TEST_F(InDeviceTest, OpeningAPortThatDoesNotExistRaisesTheSystemsText)
{
    XMIDIInDevice device(0, &receiver);
    try {
        // The fixture adds a single port, so the index after it has none.
        device.Open(port + 1);
        FAIL() << "no exception";
    } catch (const XMIDIInException& e) {
        EXPECT_STREQ(e.what(), "A device ID has been used that is out of range for your system.");
    }
    EXPECT_EQ(device.GetState(), XMIDIInDevice::kClosed);
}

// --- what arrives ----------------------------------------------------------

namespace {

struct SysExCase {
    std::size_t length;
    std::vector<std::size_t> pieces;
};

class InDeviceSysExTest : public InDeviceTest, public ::testing::WithParamInterface<SysExCase> {};

// A buffer takes 256 bytes, so 600 arrives as 256 + 256 + 88 and 257 leaves its closing F7 alone
// in a second piece. 768 fills its last buffer exactly and must not be followed by an empty piece.
// 1000 needs four pieces with only three buffers queued, so it arrives whole only if the first
// buffer is returned to the port while the message is still coming in.
const SysExCase kSysExCases[] = {
    {6, {6}},
    {256, {256}},
    {257, {256, 1}},
    {600, {256, 256, 88}},
    {768, {256, 256, 256}},
    {1000, {256, 256, 256, 232}},
};

}  // namespace

TEST_P(InDeviceSysExTest, ArrivesInPiecesOfAtMostOneBuffer)
{
    const SysExCase& c = GetParam();
    const std::vector<BYTE> message = MakeSysEx(c.length);
    XMIDIInDevice device(0, &receiver);
    device.Open(port);
    device.StartRecording();

    SendSysEx(port, message, 5);

    const auto chunks = receiver.SysExChunks();
    std::vector<std::size_t> sizes;
    std::vector<BYTE> joined;
    for (const auto& chunk : chunks) {
        sizes.push_back(chunk.size());
        joined.insert(joined.end(), chunk.begin(), chunk.end());
    }
    EXPECT_THAT(sizes, ElementsAreArray(c.pieces));
    // Sizes alone would not notice pieces that were swapped or repeated; the joined bytes do.
    EXPECT_EQ(joined, message);
    EXPECT_EQ(LostInputBytes(port), 0u);
    EXPECT_EQ(QueuedInputBuffers(port), 3u) << "every buffer goes back to the port";

    // And the next message finds the buffers again.
    SendSysEx(port, {0xF0, 0x7E, 0xF7}, 6);
    EXPECT_EQ(receiver.SysExChunks().back(), (std::vector<BYTE>{0xF0, 0x7E, 0xF7}));
}

INSTANTIATE_TEST_SUITE_P(Lengths, InDeviceSysExTest, ::testing::ValuesIn(kSysExCases),
                         [](const ::testing::TestParamInfo<SysExCase>& p) {
                             return "Bytes" + std::to_string(p.param.length);
                         });

TEST_F(InDeviceTest, ShortMessagesAndErrorsReachTheReceiverSplitByKindAndChannel)
{
    XMIDIInDevice device(0, &receiver);
    device.Open(port);
    device.StartRecording();

    // The status is the lowest byte, followed by the two data bytes: 0x403C91 is status 91, data
    // 3C and 40, which splits into kind 90 and channel 1.
    SendShortMessage(port, 0x403C91, 1000);
    SendShortMessage(port, 0x7F00EF, 1001);
    // From F0 upwards the status has no channel and stays whole as the kind; the channel field
    // still carries the low four bits, here 8.
    SendShortMessage(port, 0x0000F8, 1002);
    SendShortMessage(port, 0x0035F1, 1003);
    SendError(port, 0x00003C, 1004);
    SendLongError(port, {0xF0, 0x01, 0x02}, 1005);

    using S = RecordingReceiver::Short;
    EXPECT_THAT(receiver.ShortMessages(), ElementsAre(S{0x90, 1, 0x3C, 0x40, 1000}, S{0xE0, 15, 0x00, 0x7F, 1001},
                                                      S{0xF8, 8, 0, 0, 1002}, S{0xF1, 1, 0x35, 0, 1003}));
    EXPECT_THAT(receiver.Errors(), ElementsAre(RecordingReceiver::Error{0x3C, 1004}));
    EXPECT_THAT(receiver.LongErrors(), ElementsAre(std::vector<BYTE>{0xF0, 0x01, 0x02}));
    EXPECT_THAT(receiver.LongErrorTimes(), ElementsAre(1005u));
    // The bytes of a long error must not be delivered a second time as SysEx.
    EXPECT_THAT(receiver.SysExChunks(), IsEmpty());
    EXPECT_EQ(QueuedInputBuffers(port), 3u) << "the buffer of a long error goes back to the port too";
}

TEST_F(InDeviceTest, NothingArrivesAfterRecordingStopped)
{
    XMIDIInDevice device(0, &receiver);
    device.Open(port);
    device.StartRecording();
    device.StopRecording();

    // The port is still open but has no buffers, so the ten bytes have nowhere to go and are
    // counted as lost.
    SendSysEx(port, MakeSysEx(10), 1);
    SendShortMessage(port, 0x403C90, 2);

    EXPECT_THAT(receiver.SysExChunks(), IsEmpty());
    EXPECT_THAT(receiver.ShortMessages(), IsEmpty());
    EXPECT_EQ(LostInputBytes(port), 10u);
}

TEST_F(InDeviceTest, WithoutAReceiverMessagesAreDroppedAndBuffersStillCirculate)
{
    // A null receiver is allowed; the callbacks must then still do their part in returning
    // buffers.
    XMIDIInDevice device(0, nullptr);
    device.Open(port);
    device.StartRecording();
    SendSysEx(port, MakeSysEx(600), 1);
    SendShortMessage(port, 0x403C90, 2);
    SendError(port, 0x12, 3);
    // The 600 bytes used a buffer three times, so a device that skipped the return without a
    // receiver would show fewer than three here.
    EXPECT_EQ(QueuedInputBuffers(port), 3u);
    device.StopRecording();
    EXPECT_EQ(QueuedInputBuffers(port), 0u);
}

TEST_F(InDeviceTest, RecordingCanBeStartedAgainAfterAStop)
{
    XMIDIInDevice device(0, &receiver);
    device.Open(port);
    for (int round = 0; round < 3; ++round) {
        device.StartRecording();
        // 300 bytes make two chunks, 256 + 44, so three rounds leave the six chunks counted below.
        SendSysEx(port, MakeSysEx(300), static_cast<DWORD>(round));
        device.StopRecording();
    }
    EXPECT_EQ(receiver.SysExChunks().size(), 6u);
    EXPECT_EQ(QueuedInputBuffers(port), 0u);
}

// A port that keeps its buffers even after the reset (a broken driver): the
// stop gives up after its bound and frees nothing the port still holds; the
// port then refuses to close.
TEST_F(InDeviceTest, StopGivesUpOnAPortThatKeepsItsBuffersAndFreesNothingItHolds)
{
    // Stands in for real time, so the full wait costs the test none. Declared outside the block to
    // outlive the device that was given it.
    FakeClock clock;
    {
        XMIDIInDevice device(0, &receiver, clock);
        device.Open(port);
        device.StartRecording();
        // The refused reset returns no buffer, so the stop waits for three that never come.
        FailCall(Call::InReset, MMSYSERR_ERROR);

        device.StopRecording();

        // Exactly the bound: giving up earlier would abandon a slow port, and waiting longer would
        // hold up the caller.
        EXPECT_EQ(clock.Elapsed(), XMIDIInDevice::kStopWaitMs);
        // The device counts as open again although its buffers are still out, so recording has
        // ended for the caller.
        EXPECT_EQ(device.GetState(), XMIDIInDevice::kOpen);
        EXPECT_THAT(Violations(), IsEmpty()) << "no header unprepared under the port";
        EXPECT_EQ(QueuedInputBuffers(port), 3u);
        // Unlike StopRecording, which returned normally, Close reports the trouble, and the device
        // stays open because the port does.
        EXPECT_THROW(device.Close(), XMIDIInException);
        EXPECT_EQ(device.GetState(), XMIDIInDevice::kOpen);
    }
    // One entry is from the explicit Close, the other from the destructor, which tries once more
    // at the end of the block and lets no exception out.
    EXPECT_THAT(Violations(), ElementsAre("midiInClose: closed while the port still holds 3 buffer(s)",
                                          "midiInClose: closed while the port still holds 3 buffer(s)"));
    // It also clears the two violations, which TearDown would otherwise report as a failure of
    // this test.
    Reset();  // the simulated port forgets the leaked buffers
}
