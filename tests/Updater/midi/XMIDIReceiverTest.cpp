// How the receiver splits short messages and dispatches them by kind.

#include "XMIDIReceiver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Writes every call down as text: "NoteOn 1 60 64 @7".
class CallRecorder : public XMIDIReceiver {
public:
    // One entry per call, in the order received, so a test can check both which operation ran and
    // that no other did.
    std::vector<std::string> calls;

    void OnError(DWORD message, DWORD time) override { Add("Error", {message}, time); }
    void OnLongError(const BYTE*, DWORD length, DWORD time) override { Add("LongError", {length}, time); }
    void OnNoteOn(BYTE c, BYTE n, BYTE v, DWORD t) override { Add("NoteOn", {c, n, v}, t); }
    void OnNoteOff(BYTE c, BYTE n, BYTE v, DWORD t) override { Add("NoteOff", {c, n, v}, t); }
    void OnControlChange(BYTE c, BYTE n, BYTE v, DWORD t) override { Add("ControlChange", {c, n, v}, t); }
    void OnPitchBend(BYTE c, BYTE l, BYTE m, DWORD t) override { Add("PitchBend", {c, l, m}, t); }
    void OnChannelPressure(BYTE c, BYTE p, DWORD t) override { Add("ChannelPressure", {c, p}, t); }
    // This operation and the three for controller reset, notes off and sound off get no time, so
    // their text ends without an "@" part.
    void OnProgramChange(BYTE c, BYTE p) override { Add("ProgramChange", {c, p}); }
    void OnPolyPressure(BYTE c, BYTE n, BYTE p, DWORD t) override { Add("PolyPressure", {c, n, p}, t); }
    void OnResetAllControllers(BYTE c) override { Add("ResetAllControllers", {c}); }
    void OnAllNotesOff(BYTE c) override { Add("AllNotesOff", {c}); }
    void OnAllSoundOff(BYTE c) override { Add("AllSoundOff", {c}); }
    void OnSysEx(const BYTE* data, DWORD length) override
    {
        // Keeps the pointer and not the bytes, so that a test can compare addresses; it is valid
        // only as long as the sender's buffer.
        sysExData = data;
        Add("SysEx", {length});
    }
    void OnQuarterFrame(BYTE type, BYTE value, DWORD t) override { Add("QuarterFrame", {type, value}, t); }

    const BYTE* sysExData = nullptr;

private:
    // Writes the name, then each argument in decimal, then the time if there is one. The arguments
    // widen to DWORD because a BYTE would be streamed as a character.
    void Add(const char* name, std::initializer_list<DWORD> args, DWORD time = kNoTime)
    {
        std::ostringstream text;
        text << name;
        for (DWORD a : args) {
            text << ' ' << a;
        }
        if (time != kNoTime) {
            text << " @" << time;
        }
        calls.push_back(text.str());
    }

    // Means that no time was given. A message with this very time would be written without it, so
    // tests use small times.
    static constexpr DWORD kNoTime = 0xFFFFFFFF;
};

struct Dispatch {
    BYTE status, data1, data2;
    const char* call;  // nullptr: ignored
};

class ReceiverDispatchTest : public ::testing::TestWithParam<Dispatch> {};

// Bytes are in hex and the expected text in decimal: 0x91 0x3C 0x40 is channel 1, note 60,
// velocity 64. A note-on with velocity 0 counts as a note-off. Controllers 0x78, 0x79 and 0x7B
// have operations of their own, while their neighbours 0x7A and 0x7C stay control changes. The
// quarter-frame byte 0x35 is split into 3 and 5.
const Dispatch kDispatch[] = {
    {0x90, 0x3C, 0x00, "NoteOff 0 60 0 @7"},
    {0x91, 0x3C, 0x40, "NoteOn 1 60 64 @7"},
    {0x8F, 0x3C, 0x40, "NoteOff 15 60 64 @7"},
    {0xA2, 0x30, 0x11, "PolyPressure 2 48 17 @7"},
    {0xB0, 0x7A, 0x00, "ControlChange 0 122 0 @7"},
    {0xB0, 0x07, 0x64, "ControlChange 0 7 100 @7"},
    {0xB0, 0x7C, 0x00, "ControlChange 0 124 0 @7"},
    {0xB0, 0x78, 0x05, "AllSoundOff 0"},
    {0xB3, 0x79, 0x00, "ResetAllControllers 3"},
    {0xB4, 0x7B, 0x00, "AllNotesOff 4"},
    {0xC5, 0x10, 0x55, "ProgramChange 5 16"},
    {0xDE, 0x30, 0x00, "ChannelPressure 14 48 @7"},
    {0xE0, 0x01, 0x40, "PitchBend 0 1 64 @7"},
    {0xF1, 0x35, 0x00, "QuarterFrame 3 5 @7"},
    {0xF1, 0x7F, 0x00, "QuarterFrame 7 15 @7"},
    {0xF8, 0x00, 0x00, nullptr},
    {0xF2, 0x10, 0x20, nullptr},
    {0xF0, 0x00, 0x00, nullptr},
    {0xFE, 0x00, 0x00, nullptr},
    {0xFF, 0x00, 0x00, nullptr},
};

}  // namespace

TEST_P(ReceiverDispatchTest, CallsTheOperationOfTheMessagesKind)
{
    const Dispatch& d = GetParam();
    CallRecorder receiver;
    receiver.ReceiveShortMessage(d.status, d.data1, d.data2, 7);
    if (d.call != nullptr) {
        EXPECT_THAT(receiver.calls, ElementsAre(d.call));
    } else {
        EXPECT_THAT(receiver.calls, IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, ReceiverDispatchTest, ::testing::ValuesIn(kDispatch),
                         [](const ::testing::TestParamInfo<Dispatch>& p) {
                             // Names the test after its three bytes in hex, such as 90_3C_0, so
                             // two rows with the same bytes would clash. The int conversions keep
                             // the bytes from being streamed as characters.
                             std::ostringstream name;
                             name << std::hex << std::uppercase << int(p.param.status) << '_' << int(p.param.data1)
                                  << '_' << int(p.param.data2);
                             return name.str();
                         });

namespace {

// Sees the split before any dispatch.
class SplitRecorder : public XMIDIReceiver {
public:
    // Replaces the step that dispatches by kind and does not call the base version, so the split
    // values are recorded and no operation runs.
    void OnShortMessage(BYTE kind, BYTE channel, BYTE data1, BYTE data2, DWORD time) override
    {
        // The time is cut to a byte to fit the row, so it must stay below 256; the test uses 1 to
        // 4.
        seen.push_back({kind, channel, data1, data2, static_cast<BYTE>(time)});
    }
    std::vector<std::vector<BYTE>> seen;
};

}  // namespace

TEST(ReceiverTest, StatusSplitsIntoKindAndChannelAndSystemStatusIsItsOwnKind)
{
    // A channel status is split in two: 0x9F gives kind 0x90 and channel 15. From 0xF0 up the
    // whole status is the kind, but its low four bits are still passed as the channel, so 0xF8
    // arrives with channel 8.
    SplitRecorder receiver;
    receiver.ReceiveShortMessage(0x9F, 0x3C, 0x40, 1);
    receiver.ReceiveShortMessage(0xEA, 0x01, 0x02, 2);
    receiver.ReceiveShortMessage(0xF1, 0x35, 0x00, 3);
    receiver.ReceiveShortMessage(0xF8, 0x00, 0x00, 4);
    EXPECT_THAT(receiver.seen,
                ElementsAre(std::vector<BYTE>{0x90, 15, 0x3C, 0x40, 1}, std::vector<BYTE>{0xE0, 10, 0x01, 0x02, 2},
                            std::vector<BYTE>{0xF1, 1, 0x35, 0x00, 3}, std::vector<BYTE>{0xF8, 8, 0x00, 0x00, 4}));
}

TEST(ReceiverTest, ALongMessageGoesToOnSysExWithoutItsTime)
{
    CallRecorder receiver;
    const BYTE message[] = {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0xF7};
    receiver.ReceiveLongMessage(message, sizeof message, 99);
    EXPECT_THAT(receiver.calls, ElementsAre("SysEx 6"));
    // Compares addresses, not contents: the receiver must pass on the caller's buffer itself.
    EXPECT_EQ(receiver.sysExData, message);
}
