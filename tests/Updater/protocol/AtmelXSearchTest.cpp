// The two port searches: which ports are probed, how they are paired, what is
// sent and how long each probe waits (on the fake clock).

#include "EngineTest.h"

#include <functional>

using namespace winmm_sim;
using ::testing::ElementsAreArray;

namespace {

const std::vector<BYTE> kIdentityRequest = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
const std::vector<BYTE> kProbe = Maker({0x78});  // "x"

// Selects which of the two searches a case runs and which probe its outputs are expected to
// receive.
enum class Mode { Normal, Update };
// Echo: a port pair that sends back whatever it is sent.
enum class Device { None, Surface, BootLoader, Echo };
// Port indexes start at 0, so -1 cannot be mistaken for a port.
constexpr int kNone = -1;

// The device and the ports it listens and answers on.
struct Attached {
    // The two indexes are separate because a device need not sit on equal ones: {Device::Surface,
    // 1, 0} listens on output 0 and answers on input 1. With Device::None they are ignored.
    Device device;
    int in = 0, out = 0;
};

struct Outcome {
    bool found;
    DWORD elapsedMs;
    // One count for each output, in port order: {2, 0} means that output 0 got both probes and
    // output 1 none. It is empty when there are no outputs.
    std::vector<std::size_t> sent;  // probes each output's device received
    // A failed search can leave a pair open too: the silent surface expects found to be false and
    // yet 0 and 0 here.
    int openIn, openOut;            // the pair left open, by index
};

struct SearchCase {
    const char* name;
    Mode mode;
    const char* inputs;  // port names, separated by '|'
    const char* outputs;
    Attached attached;
    // Run once the ports and the device are in place, before the engine is made; nullptr gives an
    // empty function, which the test skips.
    std::function<void()> fault;
    Outcome outcome;
};

SearchCase Case(const char* name, Mode mode, const char* inputs, const char* outputs, Attached attached,
                std::function<void()> fault, Outcome outcome)
{
    return SearchCase{name, mode, inputs, outputs, attached, std::move(fault), std::move(outcome)};
}

const Attached kSurface{Device::Surface, 0, 0};
const Attached kBootLoader{Device::BootLoader, 0, 0};
const Attached kNothing{Device::None, 0, 0};
const Mode kNormal = Mode::Normal;
const Mode kUpdate = Mode::Update;

// Elapsed time tells how a probe ended: 0 is an immediate answer, an immediate failure or no probe
// at all, and 5000 is one full wait. In SecondOfTwoProbedAfterTheFirstTimesOut, input 0 with
// output 0 uses up 5000 ms, then input 1 with output 0 is answered at once, hence 5000 in total
// and counts of {2, 0}. A port that fails to open still costs the full wait, whereas a failed
// start or send ends the probe with no time spent.
const SearchCase kSearches[] = {
    Case("NoPorts", kNormal, "", "", kNothing, nullptr, {false, 0, {}, kNone, kNone}),
    Case("Found", kNormal, "Glidedeck", "Glidedeck", kSurface, nullptr, {true, 0, {1}, 0, 0}),
    Case("SilentSurfaceAfter5000Ms", kNormal, "Glidedeck", "Glidedeck", kNothing, nullptr, {false, 5000, {1}, 0, 0}),
    Case("MidiYokeSkipped", kNormal, "MIDI Yoke NT:  1", "MIDI Yoke NT:  1", kSurface, nullptr,
         {false, 0, {0}, kNone, kNone}),
    Case("MidiYokeSkippedBeforeTheGenericName", kNormal, "MIDI Yoke USB Audio Device", "MIDI Yoke USB Audio Device",
         kSurface, nullptr, {false, 0, {0}, kNone, kNone}),
    Case("Glidedeck2Refused", kNormal, "Glidedeck 2", "Glidedeck 2", kSurface, nullptr, {false, 0, {0}, kNone, kNone}),
    Case("UpdateModeNameRefusedInNormalMode", kNormal, "Glidedeck Update Mode", "Glidedeck Update Mode", kSurface,
         nullptr, {false, 0, {0}, kNone, kNone}),
    Case("UsbAudioDevicePairedWithTheOutputOfItsName", kNormal, "USB Audio Device #2",
         "USB Audio Device|USB Audio Device #2", {Device::Surface, 0, 1}, nullptr, {true, 0, {0, 1}, 0, 1}),
    Case("UsbAudioDeviceWithoutAnOutputOfItsName", kNormal, "USB Audio Device #2", "USB Audio Device", kSurface,
         nullptr, {false, 0, {0}, kNone, kNone}),
    Case("NoOutputPort", kNormal, "Glidedeck", "", kNothing, nullptr, {false, 0, {}, kNone, kNone}),
    // The second input is paired again with the first output of its name.
    Case("SecondOfTwoProbedAfterTheFirstTimesOut", kNormal, "Glidedeck|Glidedeck", "Glidedeck|Glidedeck",
         {Device::Surface, 1, 0}, nullptr, {true, 5000, {2, 0}, 1, 0}),
    Case("UnreadableInputNameSkipped", kNormal, "Glidedeck|Glidedeck", "Glidedeck", {Device::Surface, 1, 0},
         [] { FailCall(Call::InGetDevCaps, MMSYSERR_NODRIVER); }, {true, 0, {1}, 1, 0}),
    Case("UnreadableOutputNameSkipped", kNormal, "Glidedeck", "Glidedeck|Glidedeck", {Device::Surface, 0, 1},
         [] { FailCall(Call::OutGetDevCaps, MMSYSERR_NODRIVER); }, {true, 0, {0, 1}, 0, 1}),
    Case("InputThatFailsToOpenTimesOut", kNormal, "Glidedeck", "Glidedeck", kSurface,
         [] { FailCall(Call::InOpen, MMSYSERR_ALLOCATED); }, {false, 5000, {1}, kNone, 0}),
    Case("OutputThatFailsToOpenTimesOut", kNormal, "Glidedeck", "Glidedeck", kSurface,
         [] { FailCall(Call::OutOpen, MMSYSERR_ALLOCATED); }, {false, 5000, {0}, 0, kNone}),
    Case("FailedStartFailsTheProbeAtOnce", kNormal, "Glidedeck", "Glidedeck", kSurface,
         [] { FailCall(Call::InStart, MMSYSERR_NOMEM); }, {false, 0, {0}, 0, 0}),
    Case("FailedSendFailsTheProbeAtOnce", kNormal, "Glidedeck", "Glidedeck", kSurface,
         [] { FailCall(Call::OutLongMsg, MIDIERR_NOTREADY); }, {false, 0, {0}, 0, 0}),
    Case("UpdateModeFound", kUpdate, "Glidedeck Update Mode", "Glidedeck Update Mode", kBootLoader, nullptr,
         {true, 0, {1}, 0, 0}),
    Case("UpdateModeOnAGenericName", kUpdate, "USB Audio Device", "USB Audio Device", kBootLoader, nullptr,
         {true, 0, {1}, 0, 0}),
    Case("NormalModeNameRefusedInUpdateMode", kUpdate, "Glidedeck", "Glidedeck", kBootLoader, nullptr,
         {false, 0, {0}, kNone, kNone}),
    Case("UpdateModeSilentAfter5000Ms", kUpdate, "Glidedeck Update Mode", "Glidedeck Update Mode", kNothing, nullptr,
         {false, 5000, {1}, 0, 0}),
    Case("UpdateModeProbeOfASurfaceInNormalModeTimesOut", kUpdate, "USB Audio Device", "USB Audio Device", kSurface,
         nullptr, {false, 5000, {1}, 0, 0}),
    // A copy of the probe is no acknowledgement; as the first reply, it fails the probe at once.
    Case("UpdateModeProbeEchoedByAGenericPort", kUpdate, "USB Audio Device", "USB Audio Device", {Device::Echo, 0, 0},
         nullptr, {false, 0, {1}, 0, 0}),
    Case("IdentityRequestEchoedByAGenericPort", kNormal, "USB Audio Device", "USB Audio Device", {Device::Echo, 0, 0},
         nullptr, {false, 0, {1}, 0, 0}),
};

// Splits at each bar: "Glidedeck|Glidedeck" is cut at index 9, and the remainder, having no bar,
// is taken whole. An empty list gives no names, which is how a case asks for no ports.
std::vector<std::string> Names(const char* list)
{
    std::vector<std::string> names;
    std::string rest = list;
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        names.push_back(rest.substr(0, bar));
        // Without a bar the rest must be emptied by hand: npos + 1 wraps to 0, so substr would
        // return the same text again and the loop would not end.
        rest = bar == std::string::npos ? "" : rest.substr(bar + 1);
    }
    return names;
}

class SearchTest : public EngineTest, public ::testing::WithParamInterface<SearchCase> {};

// Gives the lowest-numbered open port below count, or kNone if there is none, as with a count of
// 0. The check is passed in so that inputs and outputs share the loop.
int OpenIndex(std::size_t count, bool (*isOpen)(UINT))
{
    for (UINT port = 0; port < count; ++port) {
        if (isOpen(port)) {
            return static_cast<int>(port);
        }
    }
    return kNone;
}

}  // namespace

TEST_P(SearchTest, ProbesTheMatchingPairs)
{
    const SearchCase& c = GetParam();
    const Outcome& expected = c.outcome;
    const std::vector<std::string> inputs = Names(c.inputs);
    const std::vector<std::string> outputs = Names(c.outputs);
    // Ports are added in the order of the list, so a name's position in it is the port index that
    // the case's other fields refer to.
    for (const std::string& name : inputs) {
        AddInputPort(name);
    }
    for (const std::string& name : outputs) {
        AddOutputPort(name);
    }
    if (c.attached.device == Device::Surface) {
        AttachSurface(c.attached.in, c.attached.out, IdentityReply("1.35"));
    } else if (c.attached.device == Device::BootLoader) {
        AttachBootLoader(c.attached.in, c.attached.out);
    } else if (c.attached.device == Device::Echo) {
        AttachEcho(c.attached.in, c.attached.out);
    }
    if (c.fault) {
        c.fault();
    }
    AtmelX& engine = MakeEngine();

    const bool found = c.mode == Mode::Normal ? engine.FindSurface() : engine.FindUpdateModeSurface();

    EXPECT_EQ(found, expected.found);
    EXPECT_EQ(clock.Elapsed(), expected.elapsedMs);
    EXPECT_THAT(SysExSent(outputs.size()), ElementsAreArray(expected.sent));
    // The counts above do not look at content, so every message on every output is also compared
    // with the probe of the mode under test.
    const std::vector<BYTE>& probe = c.mode == Mode::Normal ? kIdentityRequest : kProbe;
    for (UINT port = 0; port < outputs.size(); ++port) {
        for (const WireMessage& message : Wire(port)) {
            EXPECT_EQ(message, SysExMessage(probe)) << "output " << port;
        }
    }
    EXPECT_EQ(OpenIndex(inputs.size(), &IsInputOpen), expected.openIn) << "the input left open";
    EXPECT_EQ(OpenIndex(outputs.size(), &IsOutputOpen), expected.openOut) << "the output left open";
    // Checked on success alone: a failed search may expect kNone, which as a UINT would be a huge
    // index, or an input that is open but was never started.
    if (expected.found) {
        EXPECT_TRUE(IsInputStarted(static_cast<UINT>(expected.openIn)));
    }
}

INSTANTIATE_TEST_SUITE_P(Searches, SearchTest, ::testing::ValuesIn(kSearches),
                         [](const ::testing::TestParamInfo<SearchCase>& p) { return p.param.name; });

TEST_F(EngineTest, ASearchClosesThePairTheLastOneLeftOpen)
{
    AddInputPort("Glidedeck");
    AddOutputPort("Glidedeck");
    AddInputPort("Glidedeck Update Mode");
    AddOutputPort("Glidedeck Update Mode");
    AttachSurface(0, 0, IdentityReply("1.35"));
    AttachBootLoader(1, 1);
    AtmelX& engine = MakeEngine();
    // The first search has to succeed, so that pair 0 is open when the second one begins.
    ASSERT_TRUE(engine.FindSurface());

    EXPECT_TRUE(engine.FindUpdateModeSurface());

    EXPECT_FALSE(IsInputOpen(0));
    EXPECT_FALSE(IsOutputOpen(0));
    EXPECT_TRUE(IsInputOpen(1));
    EXPECT_TRUE(IsOutputOpen(1));
    engine.ClosePorts();
    EXPECT_FALSE(IsInputOpen(1));
    EXPECT_FALSE(IsOutputOpen(1));
}

// The search passes over a port that echoes the probe and finds the boot
// loader behind the next one.
TEST_F(EngineTest, TheUpdateModeSearchPassesOverAnEchoingPort)
{
    // The echoing pair is added first, so the search reaches it before the boot loader's pair.
    AddInputPort("USB Audio Device");
    AddOutputPort("USB Audio Device");
    AddInputPort("Glidedeck Update Mode");
    AddOutputPort("Glidedeck Update Mode");
    AttachEcho(0, 0);
    AttachBootLoader(1, 1);
    AtmelX& engine = MakeEngine();

    EXPECT_TRUE(engine.FindUpdateModeSurface());

    EXPECT_EQ(clock.Elapsed(), 0u) << "the echo fails its probe at once";
    // One probe on each output shows that the echo was really tried and not passed over by its
    // name.
    EXPECT_THAT(SysExSent(2), ElementsAreArray({1u, 1u}));
    EXPECT_FALSE(IsOutputOpen(0));
    EXPECT_TRUE(IsOutputOpen(1));
}

// --- the revision check ------------------------------------------------------

namespace {

// One reply from the surface and what the search must make of it. An empty reply stands for a
// surface that stays silent, and both times are on the fake clock.
struct RevisionCase {
    const char* name;
    std::vector<BYTE> reply;
    DWORD delayMs;
    bool accepted;
    DWORD elapsedMs;
};

// Shortens a message but keeps it a complete SysEx by overwriting its new last byte with F7: a
// length of 15 keeps bytes 0 to 13 and puts F7 at index 14. The length must be at least 1, since
// back() needs an element. The argument is a copy, so the caller's bytes stay as they were.
std::vector<BYTE> Cut(std::vector<BYTE> bytes, std::size_t length)
{
    bytes.resize(length);
    bytes.back() = 0xF7;
    return bytes;
}

// The revision must match exactly, so 1.36 is refused just as 1.34 is. The wait includes its
// limit: a reply at 5000 ms is accepted, while one at 5001 ms comes too late and the search has
// given up at 5000.
const RevisionCase kRevisions[] = {
    {"Current", IdentityReply("1.35"), 0, true, 0},
    {"Newer", IdentityReply("1.36"), 0, false, 0},
    {"Older", IdentityReply("1.34"), 0, false, 0},
    {"ShortReply", Cut(IdentityReply("1.35"), 15), 0, false, 0},
    // The first SysEx after the request decides, at once.
    {"StraySysEx", {0xF0, 0x01, 0x02, 0xF7}, 0, false, 0},
    {"AnAcknowledgement", Maker({0x0D}), 0, false, 0},
    {"LateButWithinTheWait", IdentityReply("1.35"), 5000, true, 5000},
    {"TooLate", IdentityReply("1.35"), 5001, false, 5000},
    {"Silence", {}, 0, false, 5000},
};

class RevisionTest : public EngineTest, public ::testing::WithParamInterface<RevisionCase> {};

}  // namespace

// The elapsed time separates a reply that was refused, which ends the search when it arrives, from
// one that never came in time, which costs the whole wait.
TEST_P(RevisionTest, OnlyTheCurrentRevisionInTimeIsAccepted)
{
    const RevisionCase& c = GetParam();
    AtmelX& engine = EngineWithSurface(c.reply, c.delayMs);

    EXPECT_EQ(engine.FindSurface(), c.accepted);
    EXPECT_EQ(clock.Elapsed(), c.elapsedMs);
}

INSTANTIATE_TEST_SUITE_P(Replies, RevisionTest, ::testing::ValuesIn(kRevisions),
                         [](const ::testing::TestParamInfo<RevisionCase>& p) { return p.param.name; });

// Only a send clears the reply: a wait after a failed one sees the same reply
// and fails at once.
TEST_F(EngineTest, WaitsSeeTheSameReplyUntilTheNextSend)
{
    // The refused 1.36 reply stays in the engine, and nothing is sent after this search.
    AtmelX& engine = EngineWithSurface(IdentityReply("1.36"));
    ASSERT_FALSE(engine.FindSurface());

    EXPECT_FALSE(engine.CheckFirmwareVersion());
    EXPECT_FALSE(engine.WaitForAck());
    // The total covers the search and both later waits; had either found no reply, it would have
    // added its full wait.
    EXPECT_EQ(clock.Elapsed(), 0u);
}

// A reply cut off before byte 15 must not be completed by the last reply:
// the buffer is cleared before every send.
TEST_F(EngineTest, ACutReplyIsNotCompletedByTheOneBefore)
{
    // The first search must succeed, so that a whole accepted reply is in the buffer before the
    // cut one arrives.
    const std::vector<BYTE> full = IdentityReply("1.35");
    AtmelX& engine = EngineWithSurface(full);
    ASSERT_TRUE(engine.FindSurface());

    // Keeps bytes 0 to 14 as they are and, unlike Cut, adds no closing F7. Were the buffer not
    // cleared, these bytes would land on the equal ones of the earlier reply, whose byte 15
    // onwards would make it read as a full 1.35 again.
    AttachSurface(0, 0, std::vector<BYTE>(full.begin(), full.begin() + 15));

    EXPECT_FALSE(engine.FindSurface());
}
