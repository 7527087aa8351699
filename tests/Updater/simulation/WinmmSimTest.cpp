// The simulated MIDI system itself: it must behave as the system's MIDI
// calls are documented to, and report every misuse, or the device tests
// built on it prove nothing.

#include "winmm_sim/Simulation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <mutex>
#include <thread>

using namespace winmm_sim;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

// bytesRecorded is copied while the callback runs, so it keeps the value at that moment even if
// the header is reused later. It stays 0 for messages that don't return an input buffer.
struct CallbackEvent {
    UINT message;
    DWORD_PTR param1;
    DWORD_PTR param2;
    DWORD threadId;
    DWORD bytesRecorded;
};

// RecordCallback appends from whatever thread the simulation delivers on, so both it and Of take
// lock before touching events.
struct CallbackLog {
    std::mutex lock;
    std::vector<CallbackEvent> events;

    // Returns a copy in arrival order: a test can index it without holding the lock, and callbacks
    // that come later don't show up in it.
    std::vector<CallbackEvent> Of(UINT message)
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<CallbackEvent> result;
        for (const auto& e : events) {
            if (e.message == message) {
                result.push_back(e);
            }
        }
        return result;
    }
};

// Serves input and output ports alike. The instance value is the CallbackLog's address given at
// open, so the log has to outlive the open port.
void CALLBACK RecordCallback(HDRVR, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2)
{
    auto* log = reinterpret_cast<CallbackLog*>(instance);
    DWORD recorded = 0;
    // For these two messages param1 is the address of the returned header. For a short message it
    // is packed data, such as 0x403C91, and reading through it would crash.
    if (message == MIM_LONGDATA || message == MIM_LONGERROR) {
        recorded = reinterpret_cast<MIDIHDR*>(param1)->dwBytesRecorded;
    }
    std::lock_guard<std::mutex> guard(log->lock);
    log->events.push_back(CallbackEvent{message, param1, param2, GetCurrentThreadId(), recorded});
}

// The simulation's state is reached through free functions and so lies outside the fixture, which
// is why both SetUp and TearDown call Reset. Headers, buffers and the log are new for each test,
// as gtest builds a new fixture object every time.
class WinmmSimTest : public ::testing::Test {
public:
    // Public: the table of misuses below drives the fixture's ports.
    void SetUp() override
    {
        Reset();
        inPort = AddInputPort("Glidedeck");
        outPort = AddOutputPort("Glidedeck");
        for (std::size_t i = 0; i < headers.size(); ++i) {
            // Starts from cleared flags, so no header counts as prepared until a test prepares it.
            // Each header covers the whole 256 bytes of the buffer with the same index.
            headers[i] = MIDIHDR{};
            headers[i].lpData = reinterpret_cast<LPSTR>(buffers[i].data());
            headers[i].dwBufferLength = static_cast<DWORD>(buffers[i].size());
        }
    }

    // Several misuse cases end with a port open and a buffer still queued. This Reset runs while
    // log, headers and buffers still exist, because gtest destroys the fixture only after
    // TearDown.
    void TearDown() override { Reset(); }

    // A failed open is reported by EXPECT but doesn't end the test; the caller carries on with the
    // handle as the call left it.
    HMIDIIN OpenIn()
    {
        HMIDIIN handle = nullptr;
        EXPECT_EQ(midiInOpen(&handle, inPort, reinterpret_cast<DWORD_PTR>(&RecordCallback),
                             reinterpret_cast<DWORD_PTR>(&log), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        return handle;
    }

    HMIDIOUT OpenOut()
    {
        HMIDIOUT handle = nullptr;
        EXPECT_EQ(midiOutOpen(&handle, outPort, reinterpret_cast<DWORD_PTR>(&RecordCallback),
                              reinterpret_cast<DWORD_PTR>(&log), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        return handle;
    }

    // These four hand back the call's raw result, so a test can check it or ignore it. The index
    // must be 0 to 2, as operator[] on the three headers isn't checked.
    MMRESULT PrepareIn(HMIDIIN handle, int i) { return midiInPrepareHeader(handle, &headers[i], sizeof(MIDIHDR)); }
    MMRESULT AddIn(HMIDIIN handle, int i) { return midiInAddBuffer(handle, &headers[i], sizeof(MIDIHDR)); }
    MMRESULT PrepareOut(HMIDIOUT handle, int i) { return midiOutPrepareHeader(handle, &headers[i], sizeof(MIDIHDR)); }
    MMRESULT SendOut(HMIDIOUT handle, int i) { return midiOutLongMsg(handle, &headers[i], sizeof(MIDIHDR)); }

    UINT inPort = 0;
    UINT outPort = 0;
    CallbackLog log;
    // Three buffers of 256 bytes hold 768, enough for the 600-byte message below, which fills two
    // of them and part of the third.
    std::array<std::array<BYTE, 256>, 3> buffers{};
    std::array<MIDIHDR, 3> headers{};
};

// Each misuse the real calls refuse, with the code they refuse it with.
struct Misuse {
    // Becomes part of the gtest test name, so it must be unique in the table and hold no spaces or
    // punctuation.
    const char* name;
    // Does its own setup on the fixture and returns the result of its last call, the misuse
    // itself. Results of the setup calls are dropped.
    std::function<MMRESULT(WinmmSimTest&)> misuse;
    MMRESULT expected;
    // The full text of the one violation the case may record; a setup step that records another
    // makes the case fail.
    const char* violation;
};

class WinmmSimMisuseTest : public WinmmSimTest, public ::testing::WithParamInterface<Misuse> {};

const Misuse kMisuses[] = {
    {"InputBufferAddedUnprepared", [](WinmmSimTest& t) { return t.AddIn(t.OpenIn(), 0); }, MIDIERR_UNPREPARED,
     "midiInAddBuffer: buffer added unprepared"},
    {"InputBufferAddedTwice",
     [](WinmmSimTest& t) {
         HMIDIIN in = t.OpenIn();
         t.PrepareIn(in, 0);
         t.AddIn(in, 0);
         return t.AddIn(in, 0);
     },
     MIDIERR_STILLPLAYING, "midiInAddBuffer: buffer added while the port still holds it"},
    {"InputBufferUnpreparedWhileQueued",
     [](WinmmSimTest& t) {
         HMIDIIN in = t.OpenIn();
         t.PrepareIn(in, 0);
         t.AddIn(in, 0);
         return midiInUnprepareHeader(in, &t.headers[0], sizeof(MIDIHDR));
     },
     MIDIERR_STILLPLAYING, "midiInUnprepareHeader: header unprepared while the port still holds it"},
    {"InputPortClosedWithQueuedBuffers",
     [](WinmmSimTest& t) {
         HMIDIIN in = t.OpenIn();
         t.PrepareIn(in, 0);
         t.AddIn(in, 0);
         return midiInClose(in);
     },
     MIDIERR_STILLPLAYING, "midiInClose: closed while the port still holds 1 buffer(s)"},
    {"InputPortClosedWithPreparedHeaders",
     [](WinmmSimTest& t) {
         // The header is prepared but not queued, so the close goes through with MMSYSERR_NOERROR
         // and is still recorded. In the case before, the queued buffer makes the same call fail.
         HMIDIIN in = t.OpenIn();
         t.PrepareIn(in, 0);
         return midiInClose(in);
     },
     MMSYSERR_NOERROR, "midiInClose: closed with 1 header(s) still prepared"},
    {"OutputSentUnprepared", [](WinmmSimTest& t) { return t.SendOut(t.OpenOut(), 0); }, MIDIERR_UNPREPARED,
     "midiOutLongMsg: message sent unprepared"},
    {"OutputSentTwiceWhilePending",
     [](WinmmSimTest& t) {
         // Manual completion keeps the first message pending, so the port still holds the header
         // when the second send comes. It has to be set before that first send.
         SetCompletion(Completion::Manual);
         HMIDIOUT out = t.OpenOut();
         t.PrepareOut(out, 0);
         t.SendOut(out, 0);
         return t.SendOut(out, 0);
     },
     MIDIERR_STILLPLAYING, "midiOutLongMsg: message sent again while the port still holds it"},
    {"OutputUnpreparedWhilePending",
     [](WinmmSimTest& t) {
         SetCompletion(Completion::Manual);
         HMIDIOUT out = t.OpenOut();
         t.PrepareOut(out, 0);
         t.SendOut(out, 0);
         return midiOutUnprepareHeader(out, &t.headers[0], sizeof(MIDIHDR));
     },
     MIDIERR_STILLPLAYING, "midiOutUnprepareHeader: header unprepared while the port still holds it"},
    {"OutputPortClosedWhilePending",
     [](WinmmSimTest& t) {
         SetCompletion(Completion::Manual);
         HMIDIOUT out = t.OpenOut();
         t.PrepareOut(out, 0);
         t.SendOut(out, 0);
         return midiOutClose(out);
     },
     MIDIERR_STILLPLAYING, "midiOutClose: closed while the port still holds 1 buffer(s)"},
    {"HeaderOfTheWrongSize", [](WinmmSimTest& t) { return midiInPrepareHeader(t.OpenIn(), &t.headers[0], 40); },
     MMSYSERR_INVALPARAM, "midiInPrepareHeader: no header, or a wrong header size"},
};

}  // namespace

TEST_P(WinmmSimMisuseTest, IsRefusedAndRecorded)
{
    // The misuse must run before Violations() is read. ElementsAre with one text also demands that
    // nothing else was recorded.
    EXPECT_EQ(GetParam().misuse(*this), GetParam().expected);
    EXPECT_THAT(Violations(), ElementsAre(GetParam().violation));
}

INSTANTIATE_TEST_SUITE_P(Rules, WinmmSimMisuseTest, ::testing::ValuesIn(kMisuses),
                         [](const ::testing::TestParamInfo<Misuse>& p) { return p.param.name; });

TEST_F(WinmmSimTest, SysExLongerThanOneBufferFillsTheQueuedBuffersInTurn)
{
    HMIDIIN in = OpenIn();
    // All three are queued before the start, in index order, which is the order the returned
    // headers are checked against.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(PrepareIn(in, i), MMSYSERR_NOERROR);
        ASSERT_EQ(AddIn(in, i), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    std::vector<BYTE> message(600);
    for (std::size_t i = 0; i < message.size(); ++i) {
        // The values run from 0x00 to 0x6F and repeat every 112 bytes. As 256 is no multiple of
        // 112, the buffers start at 0, 32 and 64, so swapped or repeated buffers would show in the
        // comparison.
        message[i] = static_cast<BYTE>(i % 0x70);
    }
    SendSysEx(inPort, message, 42);

    const auto returned = log.Of(MIM_LONGDATA);
    ASSERT_THAT(returned, SizeIs(3));
    // 600 bytes split into 256 + 256 + 88.
    const DWORD expectedSizes[] = {256, 256, 88};
    std::vector<BYTE> received;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(returned[i].param1, reinterpret_cast<DWORD_PTR>(&headers[i])) << "buffers fill in the order added";
        EXPECT_EQ(returned[i].bytesRecorded, expectedSizes[i]);
        EXPECT_EQ(returned[i].param2, 42u);
        // A returned buffer has MHDR_DONE set and MHDR_INQUEUE cleared; the mask leaves other
        // flags, such as the prepared one, out of the comparison.
        EXPECT_EQ(headers[i].dwFlags & (MHDR_DONE | MHDR_INQUEUE), DWORD(MHDR_DONE));
        // Takes only the recorded part: the last buffer holds 88 bytes of the message, and its
        // other 168 belong to no message.
        received.insert(received.end(), buffers[i].begin(), buffers[i].begin() + expectedSizes[i]);
    }
    EXPECT_EQ(received, message);

    // No buffer left: what the device sends now is lost.
    SendSysEx(inPort, {0xF0, 0x01, 0xF7}, 43);
    // Counts the whole three-byte message, and also shows that nothing of the 600 bytes before it
    // was lost.
    EXPECT_EQ(LostInputBytes(inPort), 3u);
    // Headers are unprepared before the close, since closing with prepared headers would be
    // recorded as a violation and break the last check.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(midiInUnprepareHeader(in, &headers[i], sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(WinmmSimTest, InputResetReturnsEveryBufferDoneAndEmpty)
{
    HMIDIIN in = OpenIn();
    for (int i = 0; i < 2; ++i) {
        PrepareIn(in, i);
        AddIn(in, i);
    }
    // Nothing is sent after the start, so the reset has to hand back both buffers with 0 bytes
    // recorded.
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInReset(in), MMSYSERR_NOERROR);

    const auto returned = log.Of(MIM_LONGDATA);
    ASSERT_THAT(returned, SizeIs(2));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(returned[i].param1, reinterpret_cast<DWORD_PTR>(&headers[i]));
        EXPECT_EQ(returned[i].bytesRecorded, 0u);
    }
    // The reset also stops input, with no midiInStop call.
    EXPECT_FALSE(IsInputStarted(inPort));
    EXPECT_EQ(QueuedInputBuffers(inPort), 0u);
    for (int i = 0; i < 2; ++i) {
        // Succeeds because the reset gave the buffers back; a header still queued would get
        // MIDIERR_STILLPLAYING, as in InputBufferUnpreparedWhileQueued.
        EXPECT_EQ(midiInUnprepareHeader(in, &headers[i], sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(WinmmSimTest, InputIsDeliveredOnlyWhileStarted)
{
    HMIDIIN in = OpenIn();
    // The low byte is the status, then come the two data bytes: 0x403C90 is 90 3C 40. The three
    // messages differ in status (90, 91, 92) and time, so the one that arrives can be told from
    // those sent before the start and after the stop.
    SendShortMessage(inPort, 0x403C90, 1);
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    SendShortMessage(inPort, 0x403C91, 2);
    SendError(inPort, 0x000012, 3);
    ASSERT_EQ(midiInStop(in), MMSYSERR_NOERROR);
    SendShortMessage(inPort, 0x403C92, 4);

    const auto data = log.Of(MIM_DATA);
    ASSERT_THAT(data, SizeIs(1));
    EXPECT_EQ(data[0].param1, 0x403C91u);
    EXPECT_EQ(data[0].param2, 2u);
    // The malformed message comes as MIM_ERROR and so isn't among the MIM_DATA events counted
    // above.
    ASSERT_THAT(log.Of(MIM_ERROR), SizeIs(1));
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    EXPECT_THAT(log.Of(MIM_OPEN), SizeIs(1));
    EXPECT_THAT(log.Of(MIM_CLOSE), SizeIs(1));
}

TEST_F(WinmmSimTest, OutputReachesTheWireWhenFinishedAndResetCutsItOff)
{
    SetCompletion(Completion::Manual);
    HMIDIOUT out = OpenOut();
    BYTE first[] = {0xF0, 0x01, 0xF7};
    BYTE second[] = {0xF0, 0x02, 0xF7};
    // The headers are pointed at three-byte arrays before they are prepared, so exactly F0 .. F7
    // is sent and not a 256-byte buffer. The arrays must live until the reset returns both
    // headers.
    headers[0].lpData = reinterpret_cast<LPSTR>(first);
    headers[0].dwBufferLength = sizeof first;
    headers[1].lpData = reinterpret_cast<LPSTR>(second);
    headers[1].dwBufferLength = sizeof second;
    for (int i = 0; i < 2; ++i) {
        PrepareOut(out, i);
        ASSERT_EQ(SendOut(out, i), MMSYSERR_NOERROR);
    }
    // A short message doesn't wait behind the two pending long ones: it reaches the wire at once
    // and is first there, while both long ones stay pending.
    ASSERT_EQ(midiOutShortMsg(out, 0x403C90), MMSYSERR_NOERROR);
    EXPECT_EQ(PendingOutput(outPort), 2u);
    EXPECT_EQ(headers[0].dwFlags & MHDR_DONE, 0u);

    // Finishes just the oldest pending message, so headers[0] is done and headers[1] is what the
    // reset later cuts off.
    CompleteOutput(outPort, 1);
    EXPECT_THAT(Wire(outPort), ElementsAre(ShortMessage(0x90, 0x3C, 0x40), SysExMessage({0xF0, 0x01, 0xF7})));
    EXPECT_NE(headers[0].dwFlags & MHDR_DONE, 0u);

    ASSERT_EQ(midiOutReset(out), MMSYSERR_NOERROR);
    EXPECT_EQ(AbortedOutput(outPort), 1u);
    EXPECT_EQ(PendingOutput(outPort), 0u);
    // MHDR_DONE means the port has given the header back, not that the message was sent: this one
    // was aborted and is still marked done.
    EXPECT_NE(headers[1].dwFlags & MHDR_DONE, 0u);
    const auto done = log.Of(MOM_DONE);
    // The finished and the aborted message both report MOM_DONE, in the order they were sent.
    ASSERT_THAT(done, SizeIs(2));
    EXPECT_EQ(done[0].param1, reinterpret_cast<DWORD_PTR>(&headers[0]));
    EXPECT_EQ(done[1].param1, reinterpret_cast<DWORD_PTR>(&headers[1]));
    EXPECT_THAT(Wire(outPort), SizeIs(2)) << "a message cut off never reaches the device";

    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(midiOutUnprepareHeader(out, &headers[i], sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(WinmmSimTest, InjectedFailureHitsTheChosenCallsOnlyAndChangesNothing)
{
    // Lets one call pass and fails the next two. Of the four opens below, the first succeeds, the
    // second and third get MMSYSERR_ALLOCATED and the fourth succeeds again.
    FailCall(Call::InOpen, MMSYSERR_ALLOCATED, 1, 2);
    HMIDIIN in = OpenIn();
    ASSERT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    HMIDIIN refused = nullptr;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(midiInOpen(&refused, inPort, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
        EXPECT_FALSE(IsInputOpen(inPort));
    }
    // Would be refused if a failed open had left the port marked as open.
    EXPECT_EQ(midiInOpen(&refused, inPort, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(refused), MMSYSERR_NOERROR);
}

TEST_F(WinmmSimTest, PortsHaveNamesAndOpenOnceAtATime)
{
    AddInputPort("A name longer than thirty-one characters");
    // The fixture's port is device 0 and the one just added is device 1, so 2 is the first index
    // out of range.
    EXPECT_EQ(midiInGetNumDevs(), 2u);
    EXPECT_EQ(midiOutGetNumDevs(), 1u);
    MIDIINCAPSA inCaps = {};
    ASSERT_EQ(midiInGetDevCapsA(1, &inCaps, sizeof inCaps), MMSYSERR_NOERROR);
    // szPname has room for 32 characters with the terminator, so the name is cut after 31.
    EXPECT_STREQ(inCaps.szPname, "A name longer than thirty-one c");
    MIDIOUTCAPSW outCaps = {};
    ASSERT_EQ(midiOutGetDevCapsW(0, &outCaps, sizeof outCaps), MMSYSERR_NOERROR);
    EXPECT_EQ(std::wstring(outCaps.szPname), L"Glidedeck");
    EXPECT_EQ(midiInGetDevCapsA(2, &inCaps, sizeof inCaps), MMSYSERR_BADDEVICEID);

    HMIDIIN first = OpenIn();
    HMIDIIN second = nullptr;
    EXPECT_EQ(midiInOpen(&second, inPort, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
    EXPECT_EQ(midiInClose(first), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(first), MMSYSERR_INVALHANDLE) << "a closed handle stays invalid";
}

TEST_F(WinmmSimTest, ThreadedDeliveryRunsCallbacksOnOneDriverThread)
{
    // The delivery mode is switched before the port is added and opened; the port is added again
    // after this Reset, as in SetUp.
    Reset(Delivery::Threaded);
    inPort = AddInputPort("Glidedeck");
    HMIDIIN in = OpenIn();
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    for (DWORD i = 0; i < 5; ++i) {
        SendShortMessage(inPort, 0x90 + i, i);
    }
    // The log is complete only once the driver thread has delivered everything. Stopping here on a
    // timeout keeps the checks below from indexing events that didn't arrive.
    ASSERT_TRUE(WaitIdle(5000));
    const auto data = log.Of(MIM_DATA);
    ASSERT_THAT(data, SizeIs(5));
    for (DWORD i = 0; i < 5; ++i) {
        EXPECT_EQ(data[i].param1, 0x90u + i) << "in the order sent";
        EXPECT_NE(data[i].threadId, GetCurrentThreadId());
        EXPECT_EQ(data[i].threadId, data[0].threadId);
    }
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    EXPECT_THAT(log.Of(MIM_CLOSE), SizeIs(1)) << "close returns after the port's last callback";
}

// The texts must be the system's own, as Wine's winmm gives them.
TEST_F(WinmmSimTest, ErrorTextsAreTheSystems)
{
    // The direct calls below go to the simulation, while the pointers taken from the loaded DLL go
    // to the system's own functions, so the two can be compared in one process.
    HMODULE winmm = LoadLibraryA("winmm.dll");
    ASSERT_NE(winmm, nullptr);
    using GetText = MMRESULT(WINAPI*)(MMRESULT, LPSTR, UINT);
    auto systemInText =
        reinterpret_cast<GetText>(reinterpret_cast<void*>(GetProcAddress(winmm, "midiInGetErrorTextA")));
    auto systemOutText =
        reinterpret_cast<GetText>(reinterpret_cast<void*>(GetProcAddress(winmm, "midiOutGetErrorTextA")));
    ASSERT_NE(systemInText, nullptr);
    ASSERT_NE(systemOutText, nullptr);

    for (MMRESULT code = 0; code <= 72; ++code) {
        if (code == 13) {
            // The body still runs with the new value: the codes tried are 0 to 12, then 64 to 72.
            code = 64;  // nothing defined between the two ranges
        }
        // Both buffers start with the same text, so a code for which the system leaves the buffer
        // alone must leave it alone in the simulation too.
        char expected[256] = "untouched";
        char actual[256] = "untouched";
        EXPECT_EQ(midiInGetErrorTextA(code, actual, sizeof actual), systemInText(code, expected, sizeof expected))
            << "code " << code;
        EXPECT_STREQ(actual, expected) << "code " << code;
        char expectedOut[256] = "untouched";
        char actualOut[256] = "untouched";
        EXPECT_EQ(midiOutGetErrorTextA(code, actualOut, sizeof actualOut),
                  systemOutText(code, expectedOut, sizeof expectedOut));
        EXPECT_STREQ(actualOut, expectedOut) << "code " << code;
    }
    // Ten bytes hold nine characters and the terminator, so this compares how both sides cut a
    // longer text.
    char shortText[10];
    char shortExpected[10];
    EXPECT_EQ(midiInGetErrorTextA(MMSYSERR_BADDEVICEID, shortText, sizeof shortText),
              systemInText(MMSYSERR_BADDEVICEID, shortExpected, sizeof shortExpected));
    EXPECT_STREQ(shortText, shortExpected);
    FreeLibrary(winmm);
}
