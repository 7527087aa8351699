// The output port on the simulated MIDI system with synchronous delivery.

#include "FakeClock.h"
#include "SimulatedMidiTest.h"
#include "XMIDIExceptions.h"
#include "XMIDIOutDevice.h"

#include <chrono>
#include <future>
#include <thread>

using namespace winmm_sim;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Drives XMIDIOutDevice against a simulated port and checks it from two sides: what the object
// reports, and what the simulation recorded as calls, wire traffic, prepared headers and aborted
// output. SetUp adds the port; a test then constructs a device, opens it, sends and looks at the
// result. Where timing matters, completion is made manual before the send, so that the test
// chooses when the port finishes a message, and a FakeClock given to the constructor measures how
// long Close waits. Headers are released on another thread, so checks on releases poll with a
// bound.
const std::vector<BYTE> kLeave = {0xF0, 0x00, 0x20, 0x3C, 0x02, 0x02, 0x4C, 0xF7};

class OutDeviceTest : public SimulatedMidiTest {
protected:
    void SetUp() override
    {
        SimulatedMidiTest::SetUp();
        port = AddOutputPort("Glidedeck");
    }

    // Waits (bounded) until n headers have been unprepared.
    static bool WaitForUnprepares(std::size_t n)
    {
        // Polls about once a millisecond for at most 5000 turns, so a wake-up that never comes
        // fails the test instead of hanging it.
        for (int i = 0; i < 5000; ++i) {
            // Counts from the start of the log, so n is the total for the test and not the number
            // since the last wait: successive messages need 1, 2, 3.
            if (CallsSince(0, {Call::OutUnprepareHeader}).size() >= n) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Waits (bounded) until no header is prepared. An unprepare is logged
    // before the simulation carries it out, so the log alone runs ahead.
    static bool WaitForNoPreparedHeaders()
    {
        for (int i = 0; i < 5000; ++i) {
            if (PreparedHeaders() == 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Index of the port added in SetUp. It goes both to the device's Open and to the simulation's
    // queries, so the two sides speak of the same port.
    UINT port = 0;
};

// --- open and close in every state ---------------------------------------

struct Transition {
    // Becomes part of the generated test name, so it must be unique in the table and free of
    // spaces and punctuation.
    const char* name;
    bool openBefore;
    bool openOp;  // Open, else Close
    bool openAfter;
    // Expected open, reset and close calls of the operation alone, in order; empty when it must
    // not touch the port.
    std::vector<Call> calls;
};

// WithParamInterface adds GetParam to a fixture that already derives from a gtest class;
// TestWithParam would bring in a second Test base.
class OutDeviceTransitionTest : public OutDeviceTest, public ::testing::WithParamInterface<Transition> {};

// The four combinations of state and operation. OpenOpen is the row where one operation makes two
// calls: the open port is closed first, and no OutReset appears because nothing is in flight.
const Transition kTransitions[] = {
    {"ClosedOpen", false, true, true, {Call::OutOpen}},
    {"ClosedClose", false, false, false, {}},
    {"OpenOpen", true, true, true, {Call::OutClose, Call::OutOpen}},
    {"OpenClose", true, false, false, {Call::OutClose}},
};

}  // namespace

TEST_P(OutDeviceTransitionTest, LeavesThePortInTheExpectedState)
{
    const Transition& t = GetParam();
    {
        // The device has its own block so that its destructor runs before the last check;
        // ClosedOpen and OpenOpen end open and rely on it to close the port.
        XMIDIOutDevice device(0);
        if (t.openBefore) {
            device.Open(port);
        }
        // Taken after the preparing Open, so that its OutOpen does not count as part of the
        // operation.
        const std::size_t mark = CallMark();

        if (t.openOp) {
            device.Open(port);
        } else {
            device.Close();
        }

        EXPECT_EQ(device.IsOpen(), t.openAfter);
        EXPECT_EQ(IsOutputOpen(port), t.openAfter);
        EXPECT_THAT(CallsSince(mark, {Call::OutOpen, Call::OutReset, Call::OutClose}), ElementsAreArray(t.calls));
        // A closed device reports a short message as failed through the return value; it does not
        // throw.
        EXPECT_EQ(device.SendShortMessage(0x90, 0x3C, 0x40), t.openAfter ? 0u : XMIDIOutDevice::kSendFailed);
    }
    EXPECT_FALSE(IsOutputOpen(port)) << "destruction closes the port";
}

INSTANTIATE_TEST_SUITE_P(EveryState, OutDeviceTransitionTest, ::testing::ValuesIn(kTransitions),
                         [](const ::testing::TestParamInfo<Transition>& p) { return p.param.name; });

TEST_F(OutDeviceTest, OpenOnAnOpenPortClosesItBeforeOpeningTheNewOne)
{
    const UINT second = AddOutputPort("Glidedeck Update Mode");
    XMIDIOutDevice device(0);
    device.Open(port);
    // Gives the first port traffic of its own, so the two Wire checks show that each message went
    // to the port open at the time.
    device.SendSysEx(kLeave.data(), static_cast<DWORD>(kLeave.size()));

    device.Open(second);

    EXPECT_FALSE(IsOutputOpen(port));
    EXPECT_TRUE(IsOutputOpen(second));
    EXPECT_EQ(device.SendShortMessage(0xB0, 0x07, 0x64), 0u);
    EXPECT_THAT(Wire(port), ElementsAre(SysExMessage(kLeave)));
    EXPECT_THAT(Wire(second), ElementsAre(ShortMessage(0xB0, 0x07, 0x64)));
}

namespace {

struct OpenFailure {
    const char* name;
    // True when the simulation is told to fail the open with result; false when a bad index causes
    // the failure and result is not used.
    bool injected;
    MMRESULT result;
    const char* text;
};

class OutDeviceOpenFailureTest : public OutDeviceTest, public ::testing::WithParamInterface<OpenFailure> {};

const OpenFailure kOpenFailures[] = {
    {"NoSuchPort", false, 0, "A device ID has been used that is out of range for your system."},
    {"PortInUse", true, MMSYSERR_ALLOCATED,
     "The specified device is already in use. Wait until it is free, and then try again."},
    {"NoDriver", true, MMSYSERR_NODRIVER, "There is no driver installed on your system!"},
};

}  // namespace

TEST_P(OutDeviceOpenFailureTest, RaisesTheSystemsTextAndStaysClosed)
{
    const OpenFailure& f = GetParam();
    XMIDIOutDevice device(0);
    // One past the only output port, so the system rejects it by itself. Injected rows go back to
    // the existing port, where nothing but the injected code can explain the failure.
    UINT index = port + 1;
    if (f.injected) {
        FailCall(Call::OutOpen, f.result);
        index = port;
    }
    try {
        device.Open(index);
        // Reached only if Open returned normally; without it the text check in the handler would
        // be skipped unnoticed.
        FAIL() << "no exception";
    } catch (const XMIDIOutException& e) {
        EXPECT_STREQ(e.what(), f.text);
    }
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.SendShortMessage(0x90, 0x3C, 0x40), XMIDIOutDevice::kSendFailed);
    // The long message must be dropped without an exception, which would fail the test, and
    // without a call to the port, which the log check would show.
    device.SendSysEx(kLeave.data(), static_cast<DWORD>(kLeave.size()));
    EXPECT_THAT(CallsSince(0, {Call::OutShortMsg, Call::OutLongMsg}), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(System, OutDeviceOpenFailureTest, ::testing::ValuesIn(kOpenFailures),
                         [](const ::testing::TestParamInfo<OpenFailure>& p) { return p.param.name; });

// --- sending ----------------------------------------------------------------

TEST_F(OutDeviceTest, ShortMessagesGoOutAsStatusAndTwoDataBytes)
{
    XMIDIOutDevice device(0);
    device.Open(port);
    EXPECT_EQ(device.SendShortMessage(0x91, 0x3C, 0x40), 0u);
    EXPECT_EQ(device.SendShortMessage(0xE0, 0x00, 0x7F), 0u);
    // A program change has one data byte in MIDI, but the method takes two: the spare one is
    // passed as 0 and is expected in the recorded message as well.
    EXPECT_EQ(device.SendShortMessage(0xC3, 0x05, 0x00), 0u);
    EXPECT_THAT(Wire(port), ElementsAre(ShortMessage(0x91, 0x3C, 0x40), ShortMessage(0xE0, 0x00, 0x7F),
                                        ShortMessage(0xC3, 0x05, 0x00)));
}

TEST_F(OutDeviceTest, AShortMessageTheSystemRefusesReportsFailure)
{
    XMIDIOutDevice device(0);
    device.Open(port);
    // The injected failure is used up by the first send. The second differs in its last byte, 0x41
    // against 0x40, so the wire shows which of the two got through.
    FailCall(Call::OutShortMsg, MIDIERR_NOTREADY);
    EXPECT_EQ(device.SendShortMessage(0x90, 0x3C, 0x40), XMIDIOutDevice::kSendFailed);
    EXPECT_EQ(device.SendShortMessage(0x90, 0x3C, 0x41), 0u);
    EXPECT_THAT(Wire(port), ElementsAre(ShortMessage(0x90, 0x3C, 0x41)));
}

TEST_F(OutDeviceTest, SysExGoesOutUnchangedInTheOrderSent)
{
    const std::vector<BYTE> identity = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    XMIDIOutDevice device(0);
    device.Open(port);
    device.SendSysEx(identity.data(), static_cast<DWORD>(identity.size()));
    // Placed between two long messages to check the order across both ways of sending.
    device.SendShortMessage(0x90, 0x00, 0x64);
    device.SendSysEx(kLeave.data(), static_cast<DWORD>(kLeave.size()));
    device.Close();
    EXPECT_THAT(Wire(port), ElementsAre(SysExMessage(identity), ShortMessage(0x90, 0x00, 0x64), SysExMessage(kLeave)));
    EXPECT_EQ(AbortedOutput(port), 0u);
}

TEST_F(OutDeviceTest, SysExIsSentFromTheCallersBytesWithoutACopy)
{
    SetCompletion(Completion::Manual);
    // Declared before the device and so destroyed after it: the port may point at these bytes
    // until the device has closed.
    std::vector<BYTE> bytes = {0xF0, 0x01, 0xF7};
    XMIDIOutDevice device(0);
    device.Open(port);
    device.SendSysEx(bytes.data(), static_cast<DWORD>(bytes.size()));
    bytes[1] = 0x02;  // changed before the port has finished: the device gets the change
    CompleteOutput(port, 1);
    // The wire holds 0x02 although 0x01 was there at the send, which is possible only if the port
    // was given the caller's own pointer. A caller must keep its bytes alive and unchanged until
    // the port has finished.
    EXPECT_THAT(Wire(port), ElementsAre(SysExMessage({0xF0, 0x02, 0xF7})));
}

namespace {

struct SendFailure {
    const char* name;
    Call failing;
    MMRESULT result;
    const char* text;
};

class OutDeviceSendFailureTest : public OutDeviceTest, public ::testing::WithParamInterface<SendFailure> {};

// A long message is first prepared and then handed to the port; the rows fail one step each, so
// both the case with nothing to undo and the case with a prepared header are covered.
const SendFailure kSendFailures[] = {
    {"PrepareRefused", Call::OutPrepareHeader, MMSYSERR_NOMEM,
     "Not enough memory available for this task. Quit one or more applications to increase available memory, "
     "and then try again."},
    {"SendRefused", Call::OutLongMsg, MIDIERR_NOTREADY,
     "The port is transmitting data to the device. Wait until the data has been transmitted, and then try again."},
};

}  // namespace

TEST_P(OutDeviceSendFailureTest, RaisesTheSystemsTextAndKeepsNothing)
{
    const SendFailure& f = GetParam();
    XMIDIOutDevice device(0);
    device.Open(port);
    FailCall(f.failing, f.result);
    try {
        device.SendSysEx(kLeave.data(), static_cast<DWORD>(kLeave.size()));
        FAIL() << "no exception";
    } catch (const XMIDIOutException& e) {
        EXPECT_STREQ(e.what(), f.text);
    }
    // In the SendRefused row the header was already prepared, so zero means SendSysEx unprepared
    // it before the exception reached the caller. No polling is needed here.
    EXPECT_EQ(PreparedHeaders(), 0u);
    EXPECT_EQ(PendingOutput(port), 0u);
    EXPECT_TRUE(device.IsOpen());
    // The failure applied to one call, so this send must succeed; the single message on the wire
    // also shows that the refused one never went out.
    device.SendSysEx(kLeave.data(), static_cast<DWORD>(kLeave.size()));
    EXPECT_THAT(Wire(port), ElementsAre(SysExMessage(kLeave)));
}

INSTANTIATE_TEST_SUITE_P(System, OutDeviceSendFailureTest, ::testing::ValuesIn(kSendFailures),
                         [](const ::testing::TestParamInfo<SendFailure>& p) { return p.param.name; });

// --- the header thread ------------------------------------------------------

TEST_F(OutDeviceTest, TheHeaderThreadReleasesEachFinishedMessage)
{
    XMIDIOutDevice device(0);
    device.Open(port);
    for (int i = 0; i < 3; ++i) {
        device.SendSysEx(kLeave.data(), static_cast<DWORD>(kLeave.size()));
        // Each release must be seen before the next send. Completions that come close together can
        // share one wake-up, as the next test shows, and a record would then stay unreleased until
        // Close.
        ASSERT_TRUE(WaitForUnprepares(static_cast<std::size_t>(i) + 1)) << "message " << i;
    }
    EXPECT_TRUE(WaitForNoPreparedHeaders());
    for (const CallRecord& call : Calls()) {
        if (call.call == Call::OutUnprepareHeader) {
            EXPECT_NE(call.threadId, GetCurrentThreadId()) << "released by the header thread";
        }
    }
    device.Close();
    // Still three after Close, so no record is released a second time.
    EXPECT_EQ(CallsSince(0, {Call::OutUnprepareHeader}).size(), 3u);
}

// Completions that arrive before the header thread wakes wake it once: it
// releases one record, the others wait for Close.
TEST_F(OutDeviceTest, CompletionsArrivingTogetherWakeTheHeaderThreadOnce)
{
    SetCompletion(Completion::Manual);
    // The hook refers to these promises and the counter and also runs during Close, so they are
    // declared before the device and outlive it.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> unprepares{0};
    // Holds the header thread in its first release, so that the next three
    // completions all arrive before it waits again.
    SetHook(Call::OutUnprepareHeader, [&] {
        // Only the first release sees 0 and is held. Later ones must skip this block, since
        // setting a promise twice throws.
        if (unprepares++ == 0) {
            entered.set_value();
            released.wait_for(std::chrono::seconds(5));
        }
    });
    // The second byte numbers the messages, so the final check shows their order. The array must
    // stay alive while the port holds them, as the bytes are not copied.
    const std::vector<BYTE> messages[] = {
        {0xF0, 0x01, 0xF7}, {0xF0, 0x02, 0xF7}, {0xF0, 0x03, 0xF7}, {0xF0, 0x04, 0xF7}};
    XMIDIOutDevice device(0);
    device.Open(port);
    for (const auto& message : messages) {
        device.SendSysEx(message.data(), static_cast<DWORD>(message.size()));
    }

    CompleteOutput(port, 1);
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    CompleteOutput(port, 3);
    release.set_value();

    ASSERT_TRUE(WaitForUnprepares(2));
    // A third release would come from another thread, so its absence can only be watched for a
    // while. The count stays at 2: the held release and one for the three merged completions.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(unprepares.load(), 2) << "three completions, one wake, one release";

    device.Close();
    EXPECT_EQ(unprepares.load(), 4) << "close releases the two left";
    EXPECT_EQ(AbortedOutput(port), 0u);
    EXPECT_THAT(Wire(port), ElementsAre(SysExMessage(messages[0]), SysExMessage(messages[1]), SysExMessage(messages[2]),
                                        SysExMessage(messages[3])));
}

// --- closing with messages in flight -----------------------------------------

// A reset makes the system send note-offs to the device: a port whose
// messages all finished within the wait is closed without one.
TEST_F(OutDeviceTest, CloseWaitsForAMessageStillBeingSentAndThenDoesNotReset)
{
    SetCompletion(Completion::Manual);
    FakeClock clock;
    XMIDIOutDevice device(0, clock);
    device.Open(port);
    device.SendSysEx(kLeave.data(), static_cast<DWORD>(kLeave.size()));
    // The port finishes the message at 30 on the fake clock, so Close must leave its wait there
    // and not run on to kCloseWaitMs.
    clock.At(30, [&] { CompleteOutput(port, 1); });
    const std::size_t mark = CallMark();

    device.Close();

    EXPECT_EQ(clock.Elapsed(), 30u);
    EXPECT_THAT(Wire(port), ElementsAre(SysExMessage(kLeave)));
    EXPECT_EQ(AbortedOutput(port), 0u);
    EXPECT_THAT(CallsSince(mark, {Call::OutReset, Call::OutUnprepareHeader, Call::OutClose}),
                ElementsAre(Call::OutUnprepareHeader, Call::OutClose));
}

TEST_F(OutDeviceTest, CloseGivesUpOnAMessageAfterItsBoundAndResetsThePortFirst)
{
    SetCompletion(Completion::Manual);
    FakeClock clock;
    XMIDIOutDevice device(0, clock);
    device.Open(port);
    device.SendSysEx(kLeave.data(), static_cast<DWORD>(kLeave.size()));
    const std::size_t mark = CallMark();

    device.Close();

    // Nothing completes the message, so the wait uses its whole bound. The reset then makes the
    // port give the message back as aborted, and only after that may the header be unprepared and
    // the port closed.
    EXPECT_EQ(clock.Elapsed(), XMIDIOutDevice::kCloseWaitMs);
    EXPECT_EQ(AbortedOutput(port), 1u);
    EXPECT_THAT(Wire(port), IsEmpty());
    EXPECT_THAT(CallsSince(mark, {Call::OutReset, Call::OutUnprepareHeader, Call::OutClose}),
                ElementsAre(Call::OutReset, Call::OutUnprepareHeader, Call::OutClose));
    EXPECT_FALSE(IsOutputOpen(port));
}

TEST_F(OutDeviceTest, CloseWithNothingInFlightNeitherWaitsNorResets)
{
    FakeClock clock;
    XMIDIOutDevice device(0, clock);
    device.Open(port);
    device.SendSysEx(kLeave.data(), static_cast<DWORD>(kLeave.size()));
    const std::size_t mark = CallMark();
    // The header thread may or may not have released the record by now; in both cases Close must
    // spend no clock time on it.
    device.Close();
    EXPECT_EQ(clock.Elapsed(), 0u);
    EXPECT_THAT(Wire(port), ElementsAre(SysExMessage(kLeave)));
    EXPECT_THAT(CallsSince(mark, {Call::OutReset}), IsEmpty());
}

// A port the system refuses to close still calls back into its device
// object: Close reports it, so that the owner keeps the object alive.
TEST_F(OutDeviceTest, CloseRaisesTheSystemsTextWhenThePortRefusesToClose)
{
    XMIDIOutDevice device(0);
    device.Open(port);
    FailCall(Call::OutClose, MMSYSERR_ERROR);
    try {
        device.Close();
        FAIL() << "no exception";
    } catch (const XMIDIOutException& e) {
        EXPECT_STREQ(e.what(), "Undefined external error.");
    }
    EXPECT_TRUE(IsOutputOpen(port));
    EXPECT_FALSE(device.IsOpen()) << "nothing more is sent through it";
    EXPECT_EQ(device.SendShortMessage(0x90, 0x3C, 0x40), XMIDIOutDevice::kSendFailed);
    Reset();  // the simulated port forgets the handle left open
}

// A port that keeps a message even after its reset (a broken driver): the
// record is leaked, never unprepared or freed under the port.
TEST_F(OutDeviceTest, AMessageThePortKeepsAfterTheResetIsNeverFreedUnderIt)
{
    SetCompletion(Completion::Manual);
    FakeClock clock;
    {
        // The block ends the device's life while the port still holds the message, so the checks
        // after it cover the destructor too.
        XMIDIOutDevice device(0, clock);
        device.Open(port);
        device.SendSysEx(kLeave.data(), static_cast<DWORD>(kLeave.size()));
        // With no completion the wait runs out, and the failed reset leaves the message with the
        // port, which therefore refuses to close.
        FailCall(Call::OutReset, MMSYSERR_ERROR);
        EXPECT_THROW(device.Close(), XMIDIOutException) << "the port refuses to close while it holds the message";
        EXPECT_FALSE(device.IsOpen());
    }
    EXPECT_THAT(CallsSince(0, {Call::OutUnprepareHeader}), IsEmpty());
    // Compared as an exact list: the refused close is the one entry accepted, and another from the
    // destructor would fail the test.
    EXPECT_THAT(Violations(), ElementsAre("midiOutClose: closed while the port still holds 1 buffer(s)"));
    Reset();  // the simulated port forgets the leaked message
}
