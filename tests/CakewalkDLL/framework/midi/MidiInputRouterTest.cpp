// MIDI input from the host through the router to the configured messages:
// every kind, the NRPN/RPN parser, SysEx prefixes, the passes of one short
// message, state flushes, re-entrant rebinding, and threads.
#include <atomic>
#include <cctype>
#include <string>
#include <thread>
#include <tuple>

#include "midi/MidiInputRouter.h"
#include "midi/NrpnContext.h"
#include "MidiTestSupport.h"
#include "state/StateMgr.h"
#include "state/StateShifter.h"

namespace {

using Bytes = std::vector<BYTE>;

// One row feeds input, in order, to a single message of the given kind. The notified values are
// the complete list its listener must hear, in order, so an empty list means that the input must
// be turned away. A null configure leaves the message as it was created.
struct InputCase {
    const char* name;
    int kind;
    std::function<void(CMidiMsg&)> configure;
    std::vector<DWORD> input;
    std::vector<DWORD> notified;
};

// The message wants controller 0x0C with the value 5 first, and then takes its own value from
// controller 0x2C. In B0 0C 05, B0 2C 41 the value is therefore 0x41 = 65.
void Prefixed(CMidiMsg& m)
{
    m.SetPrefixController(0x0C);
    m.SetPrefixValue(5);
    m.SetController(0x2C);
}

// The arguments are in order of arrival, not of significance. SetLsbController names the second
// part for both byte orders: in the lsb-first row controller 20 arrives first with the low part
// 0x05, and controller 52 follows with the high part 0x40.
void Pair(WORD first, WORD second, CMidiMsg& m)
{
    m.SetController(first);
    m.SetLsbController(second);
}

// Pair values join two 7-bit parts: 0x40 and 0x05 make 0x40 * 128 + 5 = 8197, whichever of them
// comes first. A completed pair or prefix is used up by the value it yields, so the rows that
// repeat the last part without its first part expect no second value.
const InputCase kInputCases[] = {
    {"controller",
     0,
     [](CMidiMsg& m) { m.SetController(7); },
     {Short(0xB0, 7, 100), Short(0xB0, 8, 1), Short(0xB1, 7, 2), Short(0xB0, 7, 0)},
     {100, 0}},
    {"controller on channel 16",
     0,
     [](CMidiMsg& m) {
         m.SetController(7);
         // Channels count from 0 here, so 15 is the low digit of the status BF, and the same
         // controller on B0 must be turned away.
         m.SetChannel(15);
     },
     {Short(0xBF, 7, 3), Short(0xB0, 7, 4)},
     {3}},
    {"controller number carries the value",
     1,
     [](CMidiMsg& m) { m.SetDataByte(0x7F); },
     {Short(0xB0, 0x05, 0x7F), Short(0xB0, 0x40, 0x7E), Short(0xB0, 0x41, 0x7F)},
     {5, 0x41}},
    {"prefixed controller after its prefix", 2, Prefixed, {Short(0xB0, 0x0C, 5), Short(0xB0, 0x2C, 0x41)}, {65}},
    {"prefixed controller after another prefix value",
     2,
     Prefixed,
     {Short(0xB0, 0x0C, 6), Short(0xB0, 0x2C, 0x41)},
     {}},
    {"prefixed controller repeated without prefix",
     2,
     Prefixed,
     {Short(0xB0, 0x0C, 5), Short(0xB0, 0x2C, 0x41), Short(0xB0, 0x2C, 0x41)},
     {65}},
    {"14-bit pair msb first",
     3,
     [](CMidiMsg& m) { Pair(0, 32, m); },
     {Short(0xB0, 0x00, 0x40), Short(0xB0, 0x20, 0x05)},
     {8197}},
    {"14-bit pair whose parts fall in two buckets",
     3,
     [](CMidiMsg& m) { Pair(1, 34, m); },  // keys B1 and 92
     {Short(0xB0, 0x01, 0x40), Short(0xB0, 0x22, 0x05)},
     {8197}},
    {"14-bit second part alone", 3, [](CMidiMsg& m) { Pair(0, 32, m); }, {Short(0xB0, 0x20, 0x05)}, {}},
    {"14-bit second part repeated",
     3,
     [](CMidiMsg& m) { Pair(0, 32, m); },
     {Short(0xB0, 0x00, 0x40), Short(0xB0, 0x20, 0x05), Short(0xB0, 0x20, 0x06)},
     {8197}},
    {"14-bit pair lsb first",
     4,
     [](CMidiMsg& m) { Pair(20, 52, m); },
     {Short(0xB0, 0x14, 0x05), Short(0xB0, 0x34, 0x40)},
     {8197}},
    {"NRPN completes on both data entries",
     5,
     [](CMidiMsg& m) { m.SetNrpnNumber(133); },
     {Short(0xB0, 0x63, 1), Short(0xB0, 0x62, 5), Short(0xB0, 0x06, 0x10), Short(0xB0, 0x26, 0x20)},
     {2048, 2080}},
    {"NRPN of another number",
     5,
     [](CMidiMsg& m) { m.SetNrpnNumber(134); },
     {Short(0xB0, 0x63, 1), Short(0xB0, 0x62, 5), Short(0xB0, 0x06, 0x10)},
     {}},
    {"RPN",
     6,
     [](CMidiMsg& m) {
         // Controllers 0x65 and 0x64 select number 0 * 128 + 2. Data entry 0x40 then gives 0x40 *
         // 128 = 8192, and controller 0x60 raises that by one, so the listener hears 8193 as well.
         m.SetRpnNumber(2);
         m.SetChannel(3);
     },
     {Short(0xB3, 0x65, 0), Short(0xB3, 0x64, 2), Short(0xB3, 0x06, 0x40), Short(0xB3, 0x60, 0)},
     {8192, 8193}},
    {"RPN is no NRPN",
     6,
     [](CMidiMsg& m) { m.SetRpnNumber(2); },
     {Short(0xB0, 0x63, 0), Short(0xB0, 0x62, 2), Short(0xB0, 0x06, 0x40)},
     {}},
    {"pitch bend",
     11,
     [](CMidiMsg& m) { m.SetChannel(2); },
     {Short(0xE2, 0x05, 0x40), Short(0xE0, 0x05, 0x40)},
     {8197}},
    {"note on and off",
     12,
     [](CMidiMsg& m) { m.SetNote(18); },
     {Short(0x90, 0x12, 0x7F), Short(0x90, 0x12, 0x00), Short(0x80, 0x12, 0x40), Short(0x90, 0x13, 0x7F)},
     {127, 0, 0}},
    {"channel pressure", 13, nullptr, {Short(0xD0, 0x05), Short(0xD1, 0x06)}, {5}},
    {"poly pressure",
     14,
     [](CMidiMsg& m) { m.SetNote(64); },
     {Short(0xA0, 0x40, 0x01), Short(0xE0, 0x40, 0x01), Short(0xA0, 0x41, 0x01)},
     {1}},
    {"SysEx kinds take no short input",
     7,
     [](CMidiMsg& m) {
         // The prefix is the very byte that the short input starts with, so a kind that looked at
         // short messages at all would have a chance to match here.
         const BYTE prefix[] = {0xF0};
         m.SetSysexPrefix(prefix, 1);
     },
     {Short(0xF0, 0, 0), Short(0xF0, 0, 0x7F)},
     {}},
};

}  // namespace

class RouterInputTest : public MidiFixture, public ::testing::WithParamInterface<InputCase> {};

// The message is configured before it gets a listener, because gaining the listener is what
// registers it with the router under the keys it has at that moment.
TEST_P(RouterInputTest, InputReachesTheConfiguredMessage)
{
    const InputCase& c = GetParam();
    CMidiMsg* msg = NewMsg(c.kind, c.configure);
    RecordingListener* listener = NewListener(msg);
    FeedShort(c.input);
    EXPECT_EQ(c.notified, listener->Values());
    // A listener is told the maximum along with the value, and it must be that of the message's
    // own kind for every notification, not just the first.
    for (const Heard& heard : listener->HeardAll())
        EXPECT_EQ(msg->GetMaxValue(), heard.maximum);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, RouterInputTest, ::testing::ValuesIn(kInputCases),
                         [](const ::testing::TestParamInfo<InputCase>& param) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "14-bit pair msb first" becomes
                             // 14_bit_pair_msb_first. Row names must stay distinct after this
                             // replacement, as duplicate test names are refused.
                             for (const char* p = param.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

using RouterTest = MidiFixture;

// The same controller is fed three times: before the message has a listener, while it has one, and
// after it has lost it. Only the middle value, 2, may arrive, so registration follows the first
// listener in and the last one out.
TEST_F(RouterTest, OnlyRegisteredMessagesAreOffered)
{
    CMidiMsg* msg = NewMsg(0, [](CMidiMsg& m) { m.SetController(7); });
    FeedShort({Short(0xB0, 7, 1)});
    EXPECT_EQ(0u, msg->GetValue()) << "not offered before it has a listener";
    RecordingListener* listener = NewListener(msg);
    FeedShort({Short(0xB0, 7, 2)});
    msg->RemoveListener(listener);
    FeedShort({Short(0xB0, 7, 3)});
    EXPECT_EQ(std::vector<DWORD>{2}, listener->Values());
}

TEST_F(RouterTest, AddingTwiceRegistersOnce)
{
    CMidiInputRouter* router = impl->GetInputRouter();
    CMidiMsg* msg = NewMsg(0, [](CMidiMsg& m) { m.SetController(7); });
    RecordingListener* listener = NewListener(msg);
    EXPECT_EQ(0, router->AddMsg(msg)) << "the listener registered it already";
    // Return values tell whether the index changed: 1 for a message taken out or put in, 0 when
    // there was nothing to do. Although the listener added the message and AddMsg was called
    // again, one RemoveMsg is enough to take it out.
    EXPECT_EQ(1, router->RemoveMsg(msg));
    EXPECT_EQ(0, router->RemoveMsg(msg));
    // The listener is still attached to the message at this point; nothing arrives because the
    // router no longer offers the message any input.
    FeedShort({Short(0xB0, 7, 1)});
    EXPECT_TRUE(listener->Values().empty());
    EXPECT_EQ(1, router->AddMsg(msg));
    EXPECT_EQ(0, router->AddMsg(msg));
    FeedShort({Short(0xB0, 7, 2)});
    EXPECT_EQ(std::vector<DWORD>{2}, listener->Values());
}

TEST_F(RouterTest, ControllerNumberPassSeesEveryControllerWithTheDataByte)
{
    CMidiMsg* msg = NewMsg(1, [](CMidiMsg& m) { m.SetDataByte(0x7F); });
    RecordingListener* listener = NewListener(msg);
    std::vector<DWORD> expected;
    // Each controller is sent twice, with the awaited data byte 0x7F and with 0x7E. Only the first
    // may be heard, and its value is the controller number, so the expected list is 0 to 127 in
    // order. The range takes in the NRPN and RPN controllers, which must reach the message too.
    for (DWORD controller = 0; controller < 128; ++controller) {
        FeedShort({Short(0xB0, controller, 0x7F), Short(0xB0, controller, 0x7E)});
        expected.push_back(controller);
    }
    EXPECT_EQ(expected, listener->Values());
}

// A controller-number message shares a bucket with a controller message that
// the normal pass admits: the same input reaches it in both passes.
TEST_F(RouterTest, MessageReachedByTwoPassesIsNotifiedOnce)
{
    CMidiMsg* byNumber = NewMsg(1, [](CMidiMsg& m) { m.SetDataByte(0x7F); });  // key 7F
    CMidiMsg* plain = NewMsg(0, [](CMidiMsg& m) { m.SetController(0x0F); });   // key B0^0F = BF
    RecordingListener* numberListener = NewListener(byNumber);
    RecordingListener* plainListener = NewListener(plain);
    // One input, two readings: the controller-number message matches the data byte 0x7F and
    // reports 0x0F, while the controller message matches 0x0F and reports 0x7F. Each list holds
    // exactly one value, which is what rules out a second notification from the second pass.
    FeedShort({Short(0xB0, 0x0F, 0x7F)});
    EXPECT_EQ(std::vector<DWORD>{0x0F}, numberListener->Values());
    EXPECT_EQ(std::vector<DWORD>{0x7F}, plainListener->Values());
}

// Messages on one channel that share a bucket are offered input of another
// channel too; each message's own channel check turns it away.
TEST_F(RouterTest, SharedBucketLeavesTheChannelToEachMessage)
{
    CMidiMsg* byNumber = NewMsg(1, [](CMidiMsg& m) { m.SetDataByte(0x10); });  // key 10: bucket 0
    CMidiMsg* plain = NewMsg(0, [](CMidiMsg& m) { m.SetController(0x00); });   // key B0: bucket 0
    RecordingListener* numberListener = NewListener(byNumber);
    RecordingListener* plainListener = NewListener(plain);
    // B1 01 10 has the key B1 ^ 01 = B0, so bucket 0 is offered it.
    FeedShort({Short(0xB1, 0x01, 0x10)});
    EXPECT_TRUE(numberListener->Values().empty());
    EXPECT_TRUE(plainListener->Values().empty());
    // On the first channel the same bytes are the controller-number message.
    FeedShort({Short(0xB0, 0x01, 0x10)});
    // The value heard is the controller number, 1. The plain message wants controller 0 and stays
    // silent.
    EXPECT_EQ(std::vector<DWORD>{1}, numberListener->Values());
    EXPECT_TRUE(plainListener->Values().empty());
}

// The counter must grow for input that no message matches, since none is registered here. The
// checks ask only that it grows, not by how much.
TEST_F(RouterTest, EveryInputAdvancesTheCounter)
{
    CMidiInputRouter* router = impl->GetInputRouter();
    const BYTE sysex[] = {0xF0, 0x01, 0xF7};
    DWORD before = router->GetInputCounter();
    FeedShort({Short(0x90, 1, 1)});
    EXPECT_LT(before, router->GetInputCounter());
    before = router->GetInputCounter();
    FeedShort({Short(0xB0, 0x63, 1)});
    EXPECT_LT(before, router->GetInputCounter());
    before = router->GetInputCounter();
    // An empty long message with a null pointer still counts as an input.
    surface->MidiInLongMsg(0, nullptr);
    EXPECT_LT(before, router->GetInputCounter());
    before = router->GetInputCounter();
    surface->MidiInLongMsg(3, const_cast<BYTE*>(sysex));
    EXPECT_LT(before, router->GetInputCounter());
}

class RouterStateTest : public MidiFixture {
protected:
    static constexpr DWORD kStateId = 0x00030001;

    void SetUp() override
    {
        MidiFixture::SetUp();
        // The state is built on impl, so it can be made only after the base SetUp, and TearDown
        // lets go of it before the base TearDown for the same reason.
        state = std::make_unique<CStateShifter>(impl, kStateId, 0);
        state->SetMax(100);
    }

    void TearDown() override
    {
        state.reset();
        MidiFixture::TearDown();
    }

    // SetState only queues the change. The state keeps its old value until an input makes the
    // router apply what is queued, which is why the tests read the state after feeding something.
    void Queue(int value) { impl->GetStateMgr()->SetState(kStateId, value); }

    std::unique_ptr<CStateShifter> state;
};

// No message is registered, so neither input can match. The second one is a data entry controller
// without a selection, which takes the parser's path, and it must apply the queue as well.
TEST_F(RouterStateTest, ShortInputAppliesQueuedChangesEvenWhenNothingMatches)
{
    Queue(7);
    FeedShort({Short(0x90, 0x33, 0x01)});
    EXPECT_EQ(7, state->GetValue());
    Queue(8);
    FeedShort({Short(0xB0, 0x06, 0x01)});
    EXPECT_EQ(8, state->GetValue());
}

TEST_F(RouterStateTest, ChangesQueuedInOnePassAreAppliedBeforeTheNext)
{
    CMidiMsg* byNumber = NewMsg(1, [](CMidiMsg& m) { m.SetDataByte(0x7F); });
    CMidiMsg* plain = NewMsg(0, [](CMidiMsg& m) { m.SetController(0x05); });
    RecordingListener* first = NewListener(byNumber);
    RecordingListener* second = NewListener(plain);
    // Starts at a value that the state is not given, so a normal pass that never reached the
    // second listener would show up as -1.
    int seenInNormalPass = -1;
    first->onHeard = [this](CMidiMsg*, DWORD) { Queue(42); };
    second->onHeard = [this, &seenInNormalPass](CMidiMsg*, DWORD) { seenInNormalPass = state->GetValue(); };
    // This one input matches both messages: its data byte is 0x7F and its controller is 5. The
    // controller-number pass comes first and queues 42; the normal pass must then find 42 already
    // applied, so the queue has to be emptied between the passes and not just at the start of the
    // input.
    FeedShort({Short(0xB0, 0x05, 0x7F)});
    EXPECT_EQ(42, seenInNormalPass);
}

TEST_F(RouterStateTest, LongInputFlushesOnlyWhenSysexMessagesAreRegistered)
{
    Queue(9);
    FeedLong({0xF0, 0x00, 0x01, 0x02, 0xF7});
    EXPECT_EQ(0, state->GetValue()) << "no SysEx message: neither offered nor flushed";

    CMidiMsg* msg = NewMsg(7, [](CMidiMsg& m) {
        const BYTE prefix[] = {0xF0, 0x00, 0x01};
        m.SetSysexPrefix(prefix, 3);
    });
    // The listener registers the SysEx message, which makes the shortest prefix three bytes long.
    // The value 9 queued at the start is still waiting: two bytes are too few to be offered, so
    // they leave it queued, and the five-byte message then applies it.
    NewListener(msg);
    FeedLong({0xF0, 0x00});
    EXPECT_EQ(0, state->GetValue()) << "shorter than every prefix";
    FeedLong({0xF0, 0x00, 0x01, 0x02, 0xF7});
    EXPECT_EQ(9, state->GetValue());
}

// ---- NRPN / RPN parser ----------------------------------------------------

namespace {

// What the parser reports when a data controller gives a selected parameter a value. Kind is 1 for
// NRPN and 2 for RPN, the channel counts from 0, and number and value are each joined from two
// 7-bit parts.
struct Completion {
    int kind;
    DWORD number;
    DWORD channel;
    DWORD value;
    DWORD port;
    bool operator==(const Completion& o) const
    {
        return kind == o.kind && number == o.number && channel == o.channel && value == o.value && port == o.port;
    }
};

// Lets GoogleTest print the fields when two lists differ. It must stay in the same namespace as
// Completion, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Completion& c)
{
    return out << "{kind " << c.kind << ", number " << c.number << ", channel " << c.channel << ", value " << c.value
               << ", port " << c.port << "}";
}

// Takes the parser's callback and keeps its arguments, so the parser can be tested without a
// router or any messages.
class RecordingNrpnContext final : public CNrpnContext {
public:
    void OnParamComplete(int kind, DWORD number, DWORD channel, DWORD value, DWORD port) override
    {
        completions.push_back({kind, number, channel, value, port});
    }
    std::vector<Completion> completions;
};

struct NrpnCase {
    const char* name;
    std::vector<DWORD> input;  // controller messages on port 0
    std::vector<Completion> completed;
};

}  // namespace

TEST(NrpnContextTest, ParsesTheControllerStream)
{
    // Numbers and values are both msb * 128 + lsb: selection 1, 5 is 1 * 128 + 5 = 133, and data
    // 0x10, 0x20 gives 2048 and then 2080. A new MSB puts the LSB back to 0, so 98 = 5 followed by
    // 99 = 1 selects 128 and not 133. In the increment row 16256 + 0x7D = 16381 rises once to
    // 16382; the next increment completes nothing, and the decrement returns to 16381.
    const NrpnCase cases[] = {
        {"NRPN with data entry msb then lsb completes twice",
         {Short(0xB0, 99, 1), Short(0xB0, 98, 5), Short(0xB0, 6, 0x10), Short(0xB0, 38, 0x20)},
         {{1, 133, 0, 2048, 0}, {1, 133, 0, 2080, 0}}},
        {"RPN", {Short(0xB2, 101, 0), Short(0xB2, 100, 1), Short(0xB2, 6, 0x40)}, {{2, 1, 2, 8192, 0}}},
        {"NRPN LSB after an RPN selection starts NRPN number 5",
         {Short(0xB0, 101, 1), Short(0xB0, 100, 2), Short(0xB0, 98, 5), Short(0xB0, 6, 1)},
         {{1, 5, 0, 128, 0}}},
        {"RPN LSB after an NRPN selection starts RPN with MSB 0",
         {Short(0xB0, 99, 3), Short(0xB0, 100, 4), Short(0xB0, 38, 1)},
         {{2, 4, 0, 1, 0}}},
        {"NRPN MSB clears the LSB", {Short(0xB0, 98, 5), Short(0xB0, 99, 1), Short(0xB0, 38, 9)}, {{1, 128, 0, 9, 0}}},
        {"selection resets the value",
         {Short(0xB0, 99, 0), Short(0xB0, 98, 1), Short(0xB0, 6, 0x10), Short(0xB0, 98, 2), Short(0xB0, 96, 0)},
         {{1, 1, 0, 2048, 0}, {1, 2, 0, 1, 0}}},
        {"increment stops at 16382",
         {Short(0xB0, 99, 0), Short(0xB0, 98, 1), Short(0xB0, 6, 0x7F), Short(0xB0, 38, 0x7D), Short(0xB0, 96, 0),
          Short(0xB0, 96, 0), Short(0xB0, 97, 0)},
         {{1, 1, 0, 16256, 0}, {1, 1, 0, 16381, 0}, {1, 1, 0, 16382, 0}, {1, 1, 0, 16381, 0}}},
        {"decrement at 0 completes nothing", {Short(0xB0, 99, 0), Short(0xB0, 98, 1), Short(0xB0, 97, 0)}, {}},
        {"data before any selection does nothing",
         {Short(0xB0, 6, 0x10), Short(0xB0, 38, 1), Short(0xB0, 96, 0), Short(0xB0, 97, 0)},
         {}},
        {"channels keep their own selection",
         {Short(0xB0, 99, 0), Short(0xB0, 98, 1), Short(0xB1, 6, 0x10), Short(0xB1, 99, 0), Short(0xB1, 98, 2),
          Short(0xB0, 6, 0x20), Short(0xB1, 6, 0x30)},
         {{1, 1, 0, 4096, 0}, {1, 2, 1, 6144, 0}}},
        {"selection survives unrelated controllers",
         {Short(0xB0, 99, 0), Short(0xB0, 98, 1), Short(0xB0, 7, 100), Short(0xB0, 6, 1)},
         {{1, 1, 0, 128, 0}}},
        {"other messages are ignored", {Short(0x90, 99, 1), Short(0x90, 98, 1), Short(0x90, 6, 1)}, {}},
    };
    for (const NrpnCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new context for each row, because a selection outlives the input that made it and
        // would leak into the next row.
        RecordingNrpnContext context;
        for (DWORD message : c.input)
            context.OnControlChange(message, 0);
        EXPECT_EQ(c.completed, context.completions);
    }
}

// Port 63 is the last one with a selection of its own. The data entry on port 0 finds none there
// and must not borrow that of port 63, and on port 64 the very sequence that works on 63 completes
// nothing.
TEST(NrpnContextTest, PortsKeepTheirOwnSelectionUpTo63)
{
    RecordingNrpnContext context;
    context.OnControlChange(Short(0xB0, 99, 0), 63);
    context.OnControlChange(Short(0xB0, 98, 7), 63);
    context.OnControlChange(Short(0xB0, 6, 1), 0);
    context.OnControlChange(Short(0xB0, 6, 1), 63);
    context.OnControlChange(Short(0xB0, 99, 0), 64);
    context.OnControlChange(Short(0xB0, 98, 7), 64);
    context.OnControlChange(Short(0xB0, 6, 1), 64);
    const std::vector<Completion> expected = {{1, 7, 0, 128, 63}};
    EXPECT_EQ(expected, context.completions);
}

// A message's own output is fed back in as input, so the order in which it sends the selection and
// the data must suit the parser. The numbers include 0x3FFF, where both 7-bit halves are 0x7F.
TEST_F(RouterTest, NrpnAndRpnSentByAMessageAreRecognisedOnTheirWayBack)
{
    ConnectQuietly();
    struct Case {
        int kind;
        WORD number;
    } const cases[] = {{5, 133}, {5, 0x3FFF}, {6, 2}, {6, 0x2A55}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Without this the output of the earlier rows would be fed back again along with this
        // row's.
        host.ClearCalls();
        CMidiMsg* msg = NewMsg(c.kind, [&c](CMidiMsg& m) {
            // Both numbers are set, and the kind decides which of them the message uses, so one
            // lambda serves the NRPN and the RPN rows.
            m.SetNrpnNumber(c.number);
            m.SetRpnNumber(c.number);
            m.SetChannel(4);
        });
        RecordingListener* listener = NewListener(msg);
        msg->SendValue(0x2A55);
        FeedShort(host.ShortMsgs());
        // The value goes out as 0x54 and 0x55. The first data entry completes with a low part of
        // 0, 0x54 * 128 = 0x2A00, and the second with the full 0x2A55, so one sent value comes
        // back as two notifications.
        EXPECT_EQ((std::vector<DWORD>{0x2A55 & 0x3F80, 0x2A55}), listener->Values());
    }
}

// ---- SysEx input ------------------------------------------------------------

TEST_F(RouterTest, SysexIsRecognisedByPrefixPayloadAndSuffix)
{
    const Bytes prefix = {0xF0, 0x00, 0x01};
    const Bytes suffix = {0xF7};
    auto frame = [&](CMidiMsg& m) {
        m.SetSysexPrefix(prefix.data(), 3);
        m.SetSysexSuffix(suffix.data(), 1);
    };
    CMidiMsg* one = NewMsg(7, frame);
    CMidiMsg* msbFirst = NewMsg(8, [&](CMidiMsg& m) {
        const BYTE other[] = {0xF0, 0x00, 0x02};
        m.SetSysexPrefix(other, 3);
        m.SetSysexSuffix(suffix.data(), 1);
    });
    // This is the shortest prefix of the four messages, and there is no suffix, so the message
    // must end right after its two data bytes.
    CMidiMsg* lsbFirst = NewMsg(9, [&](CMidiMsg& m) {
        const BYTE other[] = {0xF0, 0x03};
        m.SetSysexPrefix(other, 2);
    });
    RecordingListener* oneListener = NewListener(one);
    RecordingListener* msbListener = NewListener(msbFirst);
    RecordingListener* lsbListener = NewListener(lsbFirst);
    CMidiMsg* text = NewMsg(10, frame);
    RecordingListener* textListener = NewListener(text);
    // The minimum is taken over prefixes of 3, 3, 2 and 3 bytes.
    EXPECT_EQ(2u, impl->GetInputRouter()->GetMinSysexPrefixLength());

    // The payload 01 48 is 1 * 128 + 0x48 = 200 when the msb comes first, and 48 01 is the same
    // value when the lsb does. In the XOR row F1 ^ 00 ^ 00 equals F0 ^ 00 ^ 01 = F1, so the key
    // alone would match; the row shows that the prefix bytes themselves are compared. The length
    // must fit exactly as well, which the rows with one byte too many or too few check.
    struct Case {
        const char* name;
        Bytes input;
        std::vector<DWORD> one, msb, lsb;
    } const cases[] = {
        {"one data byte", {0xF0, 0x00, 0x01, 0x22, 0xF7}, {0x22}, {}, {}},
        {"two bytes msb first", {0xF0, 0x00, 0x02, 0x01, 0x48, 0xF7}, {}, {200}, {}},
        {"two bytes lsb first, no suffix", {0xF0, 0x03, 0x48, 0x01}, {}, {}, {200}},
        {"wrong suffix", {0xF0, 0x00, 0x01, 0x22, 0xF6}, {}, {}, {}},
        {"too long", {0xF0, 0x00, 0x01, 0x22, 0x23, 0xF7}, {}, {}, {}},
        {"too short", {0xF0, 0x00, 0x01, 0xF7}, {}, {}, {}},
        {"same prefix XOR, other bytes", {0xF1, 0x00, 0x00, 0x22, 0xF7}, {}, {}, {}},
        {"shorter than every prefix", {0xF0}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The listeners serve all rows, so what the last row left is dropped first. The text
        // listener is left out because it must stay empty throughout.
        for (RecordingListener* l : {oneListener, msbListener, lsbListener})
            l->Clear();
        FeedLong(c.input);
        EXPECT_EQ(c.one, oneListener->Values());
        EXPECT_EQ(c.msb, msbListener->Values());
        EXPECT_EQ(c.lsb, lsbListener->Values());
        EXPECT_TRUE(textListener->Values().empty()) << "a text message recognises nothing";
    }
}

TEST_F(RouterTest, SysexOfferedAtSeveralPrefixLengthsNotifiesOnce)
{
    // Prefix F0 01 has the XOR F1; so does the longer prefix F0 01 05 05.
    CMidiMsg* msg = NewMsg(7, [](CMidiMsg& m) {
        const BYTE prefix[] = {0xF0, 0x01};
        // The suffix begins with the same byte as the payload. The input F0 01 05 05 F7 is then
        // two bytes of prefix, the value 05 and the suffix 05 F7, while its first two and its
        // first four bytes both have the XOR F1. The message can thus be found at two lengths and
        // must still notify once.
        const BYTE suffix[] = {0x05, 0xF7};
        m.SetSysexPrefix(prefix, 2);
        m.SetSysexSuffix(suffix, 2);
    });
    RecordingListener* listener = NewListener(msg);
    FeedLong({0xF0, 0x01, 0x05, 0x05, 0xF7});
    EXPECT_EQ(std::vector<DWORD>{5}, listener->Values());
}

TEST_F(RouterTest, SysexValueSentComesBackAsTheSameValue)
{
    ConnectQuietly();
    CMidiMsg* msg = NewMsg(8, [](CMidiMsg& m) {
        const BYTE prefix[] = {0xF0, 0x00, 0x01, 0x0F};
        const BYTE suffix[] = {0xF7};
        m.SetSysexPrefix(prefix, 4);
        m.SetSysexSuffix(suffix, 1);
    });
    RecordingListener* listener = NewListener(msg);
    msg->SendValue(200);
    // An ASSERT, because the next line indexes the first message. The expected frame is the
    // prefix, 01 48 for 200 = 1 * 128 + 72, and F7.
    ASSERT_EQ(1u, host.LongMsgs().size());
    FeedLong(host.LongMsgs()[0]);
    EXPECT_EQ(std::vector<DWORD>{200}, listener->Values());
}

TEST_F(RouterTest, MessagesWithoutPrefixAreNotFiled)
{
    CMidiInputRouter* router = impl->GetInputRouter();
    CMidiMsg* bare = NewMsg(7);
    RecordingListener* listener = NewListener(bare);
    // The value that stands for no prefix at all. It is larger than any real length, so comparing
    // an input's length with it turns every SysEx input away. The listener did not change it,
    // because a message with an empty prefix has no key to be filed under.
    EXPECT_EQ(0x7FFFFFFFu, router->GetMinSysexPrefixLength());
    FeedLong({0x00});
    EXPECT_TRUE(listener->Values().empty());

    CMidiMsg* framed = NewMsg(7, [](CMidiMsg& m) {
        const BYTE prefix[] = {0xF0, 0x00, 0x01};
        m.SetSysexPrefix(prefix, 3);
    });
    RecordingListener* framedListener = NewListener(framed);
    EXPECT_EQ(3u, router->GetMinSysexPrefixLength());
    // The message with the three-byte prefix was the only one filed, so once its last listener is
    // gone the minimum must be worked out anew and not stay at 3.
    framed->RemoveListener(framedListener);
    EXPECT_EQ(0x7FFFFFFFu, router->GetMinSysexPrefixLength());
}

// ---- A registered message whose keys change -----------------------------------

namespace {

// A registered message is changed to expect other bytes; the next
// registration or unregistration of another message files it under its new
// keys. Each row's input ends with the bytes of the new configuration, and
// may begin with those of the old one, which it no longer recognises.
struct RekeyCase {
    const char* name;
    int kind;
    std::function<void(CMidiMsg&)> configure;
    // Applied while the message is registered, so at that moment the router still has it filed
    // under the keys that configure gave it.
    std::function<void(CMidiMsg&)> rekey;
    std::vector<DWORD> shortInput;
    Bytes longInput;
    // Values heard from the whole input. The old keys are fed with values of their own, such as
    // 0x22 against 0x21, so a message still heard under its old key would add a value that the
    // list lacks.
    std::vector<DWORD> notified;
};

void SetPrefix(CMidiMsg& m, const Bytes& prefix) { m.SetSysexPrefix(prefix.data(), static_cast<DWORD>(prefix.size())); }

const RekeyCase kRekeyCases[] = {
    {"controller 7 set to 8",
     0,
     [](CMidiMsg& m) { m.SetController(7); },
     [](CMidiMsg& m) { m.SetController(8); },
     {Short(0xB0, 0x07, 0x22), Short(0xB0, 0x08, 0x21)},
     {},
     {0x21}},
    {"channel 1 set to 4",
     0,
     [](CMidiMsg& m) { m.SetController(7); },
     [](CMidiMsg& m) { m.SetChannel(3); },
     {Short(0xB0, 0x07, 0x22), Short(0xB3, 0x07, 0x21)},
     {},
     {0x21}},
    {"controller set to note",
     0,
     [](CMidiMsg& m) {
         // Controller and note get the same number up front, so that SetType is the only change
         // later. The data bytes expected stay the same and just the status moves from B0 to 90,
         // which changes the key.
         m.SetController(0x12);
         m.SetNote(0x12);
     },
     [](CMidiMsg& m) { m.SetType(CMidiMsg::kNote); },
     {Short(0xB0, 0x12, 0x22), Short(0x90, 0x12, 0x21)},
     {},
     {0x21}},
    {"note 18 set to 19, heard by its note-off too",
     12,
     [](CMidiMsg& m) { m.SetNote(18); },
     [](CMidiMsg& m) { m.SetNote(19); },
     {Short(0x90, 0x12, 0x22), Short(0x90, 0x13, 0x21), Short(0x80, 0x13, 0x40)},
     {},
     {0x21, 0}},
    {"second controller of a pair 32 set to 33",
     3,
     [](CMidiMsg& m) { Pair(0, 32, m); },
     [](CMidiMsg& m) { m.SetLsbController(33); },
     {Short(0xB0, 0x00, 0x40), Short(0xB0, 0x21, 0x05)},
     {},
     {8197}},
    {"prefix controller 0C set to 0D",
     2,
     Prefixed,
     [](CMidiMsg& m) { m.SetPrefixController(0x0D); },
     {Short(0xB0, 0x0D, 5), Short(0xB0, 0x2C, 0x41)},
     {},
     {65}},
    {"data byte of a controller-number message 7F set to 7E",
     1,
     [](CMidiMsg& m) { m.SetDataByte(0x7F); },
     [](CMidiMsg& m) { m.SetDataByte(0x7E); },
     {Short(0xB0, 0x05, 0x7F), Short(0xB0, 0x06, 0x7E)},
     {},
     {6}},
    {"NRPN 133 set to 134",
     5,
     [](CMidiMsg& m) { m.SetNrpnNumber(133); },
     [](CMidiMsg& m) { m.SetNrpnNumber(134); },
     {Short(0xB0, 0x63, 1), Short(0xB0, 0x62, 6), Short(0xB0, 0x06, 0x10)},
     {},
     {2048}},
    {"RPN 2 set to 3",
     6,
     [](CMidiMsg& m) { m.SetRpnNumber(2); },
     [](CMidiMsg& m) { m.SetRpnNumber(3); },
     {Short(0xB0, 0x65, 0), Short(0xB0, 0x64, 3), Short(0xB0, 0x06, 0x40)},
     {},
     {8192}},
    {"SysEx prefix F0 00 01 set to F0 00 02",
     7,
     [](CMidiMsg& m) {
         SetPrefix(m, {0xF0, 0x00, 0x01});
     },
     [](CMidiMsg& m) {
         // The length stays at three bytes and the XOR changes from F1 to F2.
         SetPrefix(m, {0xF0, 0x00, 0x02});
     },
     {},
     {0xF0, 0x00, 0x02, 0x21},
     {0x21}},
    {"SysEx prefix shortened to two bytes",
     7,
     [](CMidiMsg& m) {
         SetPrefix(m, {0xF0, 0x00, 0x00, 0x01});
     },
     [](CMidiMsg& m) {
         // Both prefixes have the XOR F1, as F0 ^ 00 ^ 00 ^ 01 equals F0 ^ 01. Only the length at
         // which the message must be looked up changes, from four bytes to two, so refiling has to
         // update the length as well as the key.
         SetPrefix(m, {0xF0, 0x01});
     },
     {},
     {0xF0, 0x01, 0x21},
     {0x21}},
};

// The registration change that makes the router file the re-keyed message anew. Adding and
// removing are tried separately because both must do it.
enum class Refiling { kAnotherRegistered, kAnotherUnregistered };

// GoogleTest prints parameters through this function. Without it a row, which holds std::function
// members, would be shown as raw bytes.
void PrintTo(const RekeyCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(Refiling refiling, std::ostream* os)
{
    *os << (refiling == Refiling::kAnotherRegistered ? "another registered" : "another unregistered");
}

}  // namespace

class RouterRekeyTest : public MidiFixture, public ::testing::WithParamInterface<std::tuple<RekeyCase, Refiling>> {};

TEST_P(RouterRekeyTest, RegisteredMessageIsHeardUnderItsNewKeysAfterTheNextRegistrationChange)
{
    const RekeyCase& c = std::get<0>(GetParam());
    const Refiling refiling = std::get<1>(GetParam());
    // On channel 10, where no row's input is.
    CMidiMsg* another = NewMsg(0, [](CMidiMsg& m) {
        m.SetController(0x55);
        m.SetChannel(9);
    });
    // Made without a message, so that each variant can choose when the other message gets
    // registered.
    RecordingListener* anotherListener = NewListener();
    // For the unregistering variant the other message has to be in the router before the
    // re-keying, or there would be nothing to take out afterwards.
    if (refiling == Refiling::kAnotherUnregistered)
        anotherListener->Listen(another);
    CMidiMsg* msg = NewMsg(c.kind, c.configure);
    RecordingListener* listener = NewListener(msg);

    // Changing the message does not refile it by itself as far as this test relies on it; the
    // registration change that follows is what the test counts on. No input may be fed between the
    // two, since the rows say nothing about that state.
    c.rekey(*msg);
    if (refiling == Refiling::kAnotherRegistered)
        anotherListener->Listen(another);
    else
        ASSERT_EQ(S_OK, another->RemoveListener(anotherListener));

    FeedShort(c.shortInput);
    // Rows for the short kinds have no long input, and the SysEx rows have no short input.
    if (!c.longInput.empty())
        FeedLong(c.longInput);
    EXPECT_EQ(c.notified, listener->Values());
    EXPECT_TRUE(anotherListener->Values().empty());
}

// Combines every row with both registration changes, so a new row is run twice without further
// work.
INSTANTIATE_TEST_SUITE_P(EveryKey, RouterRekeyTest,
                         ::testing::Combine(::testing::ValuesIn(kRekeyCases),
                                            ::testing::Values(Refiling::kAnotherRegistered,
                                                              Refiling::kAnotherUnregistered)),
                         [](const ::testing::TestParamInfo<std::tuple<RekeyCase, Refiling>>& param) {
                             std::string name;
                             for (const char* p = std::get<0>(param.param).name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             // The suffix keeps the names distinct, since both variants of a row
                             // start from the same row name.
                             return name
                                    + (std::get<1>(param.param) == Refiling::kAnotherRegistered
                                           ? "_then_another_registered"
                                           : "_then_another_unregistered");
                         });

// Three registered messages are re-keyed in turn, controllers 10, 11 and 12
// (hex) set to 20, 21 and 22, before one registration changes: another
// message's, or the middle re-keyed one's. Every re-keyed message still
// registered is heard under its new key, and none under its old one.
namespace {

// The third choice differs from the other two in that the message leaving the router is itself
// filed under an outdated key.
enum class ChangeAfterRekeying { kAnotherRegistered, kAnotherUnregistered, kMiddleRekeyedUnregistered };

struct SeveralRekeyedCase {
    const char* name;
    ChangeAfterRekeying change;
    // Expected values by message, in the order the messages were made. An empty list is for the
    // message that was unregistered.
    std::vector<DWORD> heard[3];
};

const SeveralRekeyedCase kSeveralRekeyedCases[] = {
    {"another_registered", ChangeAfterRekeying::kAnotherRegistered, {{0x31}, {0x32}, {0x33}}},
    {"another_unregistered", ChangeAfterRekeying::kAnotherUnregistered, {{0x31}, {0x32}, {0x33}}},
    {"the_middle_one_unregistered", ChangeAfterRekeying::kMiddleRekeyedUnregistered, {{0x31}, {}, {0x33}}},
};

void PrintTo(const SeveralRekeyedCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class RouterSeveralRekeyedTest : public MidiFixture, public ::testing::WithParamInterface<SeveralRekeyedCase> {};

TEST_P(RouterSeveralRekeyedTest, EveryRekeyedMessageIsHeardUnderItsNewKey)
{
    const SeveralRekeyedCase& c = GetParam();
    // On channel 10, where no input is.
    CMidiMsg* another = NewMsg(0, [](CMidiMsg& m) {
        m.SetController(0x55);
        m.SetChannel(9);
    });
    RecordingListener* anotherListener = NewListener();
    if (c.change == ChangeAfterRekeying::kAnotherUnregistered)
        anotherListener->Listen(another);
    CMidiMsg* rekeyed[3];
    RecordingListener* heard[3];
    for (WORD i = 0; i < 3; ++i) {
        // Their keys are B0 ^ 10 = A0, then A1 and A2. Setting the controllers to 20, 21 and 22
        // makes them 90, 91 and 92.
        rekeyed[i] = NewMsg(0, [i](CMidiMsg& m) { m.SetController(0x10 + i); });
        heard[i] = NewListener(rekeyed[i]);
    }

    // All three are changed before anything is registered or unregistered, so the single change
    // that follows has several outdated entries to put right, and not just that of the message it
    // concerns.
    for (WORD i = 0; i < 3; ++i)
        rekeyed[i]->SetController(0x20 + i);
    switch (c.change) {
    case ChangeAfterRekeying::kAnotherRegistered: anotherListener->Listen(another); break;
    case ChangeAfterRekeying::kAnotherUnregistered: ASSERT_EQ(S_OK, another->RemoveListener(anotherListener)); break;
    // The middle message is filed under A1 while its controller now gives 91. Removal must find it
    // all the same, and the messages on either side of it must still be refiled.
    case ChangeAfterRekeying::kMiddleRekeyedUnregistered: ASSERT_EQ(S_OK, rekeyed[1]->RemoveListener(heard[1])); break;
    }

    // The old controllers carry 0x21 to 0x23 and the new ones 0x31 to 0x33, so a value tells at
    // once which message was heard and under which key.
    FeedShort({Short(0xB0, 0x10, 0x21), Short(0xB0, 0x11, 0x22), Short(0xB0, 0x12, 0x23)});
    FeedShort({Short(0xB0, 0x20, 0x31), Short(0xB0, 0x21, 0x32), Short(0xB0, 0x22, 0x33)});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.heard[i], heard[i]->Values()) << "message " << i;
    EXPECT_TRUE(anotherListener->Values().empty());
}

INSTANTIATE_TEST_SUITE_P(ThenOneRegistrationChange, RouterSeveralRekeyedTest, ::testing::ValuesIn(kSeveralRekeyedCases),
                         [](const ::testing::TestParamInfo<SeveralRekeyedCase>& param) { return param.param.name; });

// ---- Rebinding from inside a dispatch -----------------------------------------

TEST_F(RouterTest, ListenerMayUnregisterAMessageOfTheBucketBeingOffered)
{
    CMidiMsg* a = NewMsg(0, [](CMidiMsg& m) { m.SetController(7); });
    CMidiMsg* b = NewMsg(0, [](CMidiMsg& m) { m.SetController(7); });
    RecordingListener* onA = NewListener(a);
    RecordingListener* onB = NewListener(b);
    // Whichever is offered first takes the other one out of the router.
    onA->onHeard = [b, onB](CMidiMsg*, DWORD) { b->RemoveListener(onB); };
    // The two callbacks mirror each other because the test does not depend on which message is
    // offered first. Whichever it is, the other must not be offered the input any more, although
    // it was registered when the input began; hence one value in total.
    onB->onHeard = [a, onA](CMidiMsg*, DWORD) { a->RemoveListener(onA); };
    FeedShort({Short(0xB0, 7, 1)});
    EXPECT_EQ(1u, onA->Values().size() + onB->Values().size());
}

TEST_F(RouterTest, MessageRegisteredDuringADispatchHearsTheNextInput)
{
    CMidiMsg* a = NewMsg(0, [](CMidiMsg& m) { m.SetController(7); });
    CMidiMsg* late = NewMsg(0, [](CMidiMsg& m) { m.SetController(7); });
    RecordingListener* onA = NewListener(a);
    RecordingListener* onLate = NewListener();
    // Gaining its first listener registers the message while its own bucket is being offered. It
    // wants the same controller as the input under way, so only the rule that an input keeps to
    // the messages it began with holds it back.
    onA->onHeard = [late, onLate](CMidiMsg*, DWORD) { late->AddListener(onLate); };
    FeedShort({Short(0xB0, 7, 1)});
    EXPECT_TRUE(onLate->Values().empty());
    // Cleared so that the second input does not add the listener again.
    onA->onHeard = nullptr;
    FeedShort({Short(0xB0, 7, 2)});
    EXPECT_EQ(std::vector<DWORD>{2}, onLate->Values());
    late->RemoveListener(onLate);
}

TEST_F(RouterTest, MessageUnregisteredAndRegisteredAgainDuringADispatchHearsThatInput)
{
    CMidiMsg* a = NewMsg(0, [](CMidiMsg& m) { m.SetController(7); });
    CMidiMsg* b = NewMsg(0, [](CMidiMsg& m) { m.SetController(7); });
    RecordingListener* onA = NewListener(a);
    RecordingListener* onB = NewListener(b);
    // Whichever is offered first takes the other out of the router and puts it back.
    bool rebound = false;
    auto rebindOnce = [&rebound](CMidiMsg* other, RecordingListener* listener) {
        // Without this guard the second message to be offered would in turn take out and put back
        // the first. The flag limits the test to one rebinding, of a message whose turn is still
        // to come.
        if (rebound)
            return;
        rebound = true;
        other->RemoveListener(listener);
        other->AddListener(listener);
    };
    onA->onHeard = [&](CMidiMsg*, DWORD) { rebindOnce(b, onB); };
    onB->onHeard = [&](CMidiMsg*, DWORD) { rebindOnce(a, onA); };
    FeedShort({Short(0xB0, 7, 1)});
    // One value each: being put back neither costs the message its turn in this input nor gives it
    // a second one.
    EXPECT_EQ(std::vector<DWORD>{1}, onA->Values());
    EXPECT_EQ(std::vector<DWORD>{1}, onB->Values());
}

// Input that a listener feeds to the surface while another input is offered
// is an input of its own: it is offered to the messages registered when it
// began, and the input under way still reaches those registered when that
// one began.
TEST_F(RouterTest, InputFedDuringADispatchKeepsToTheMessagesRegisteredWhenItBegan)
{
    CMidiMsg* a = NewMsg(0, [](CMidiMsg& m) { m.SetController(7); });
    CMidiMsg* b = NewMsg(0, [](CMidiMsg& m) { m.SetController(7); });
    RecordingListener* onA = NewListener(a);
    RecordingListener* onB = NewListener(b);
    // Whichever is offered the first input takes the other out of the
    // router and feeds a second input; hearing that, it puts the other back.
    bool fed = false;
    // Say A is offered 1 first: it takes B out and feeds 2, which A alone hears, and on hearing 2
    // it puts B back. The first input then goes on and reaches B, which was registered when it
    // began. B hears 1, finds fed set and does nothing. A ends with 1, 2 and B with 1.
    auto act = [&](CMidiMsg* other, RecordingListener* otherListener, DWORD value) {
        if (value == 1 && !fed) {
            fed = true;
            other->RemoveListener(otherListener);
            FeedShort({Short(0xB0, 7, 2)});
        } else if (value == 2) {
            other->AddListener(otherListener);
        }
    };
    onA->onHeard = [&](CMidiMsg*, DWORD value) { act(b, onB, value); };
    onB->onHeard = [&](CMidiMsg*, DWORD value) { act(a, onA, value); };
    FeedShort({Short(0xB0, 7, 1)});
    // The feeder is the one with two values, which finds it without assuming the order in which
    // messages are offered.
    RecordingListener* feeder = onA->Values().size() > onB->Values().size() ? onA : onB;
    RecordingListener* other = feeder == onA ? onB : onA;
    EXPECT_EQ((std::vector<DWORD>{1, 2}), feeder->Values());
    EXPECT_EQ(std::vector<DWORD>{1}, other->Values()) << "offered only the input under way when it was taken out";
}

// Which messages an input is offered follows the key index: a controller
// pair is broken by a controller of its channel that its bucket is offered,
// and not by one whose key no message is filed under.
TEST_F(RouterTest, PairIsBrokenOnlyByInputItsBucketIsOffered)
{
    CMidiMsg* pair = NewMsg(3, [](CMidiMsg& m) { Pair(0, 32, m); });  // keys B0 and 90: bucket 0
    RecordingListener* pairListener = NewListener(pair);
    // The middle message is a controller of the same channel that belongs to neither part of the
    // pair. The pair can only be broken by it if it is shown to the pair at all.
    const std::vector<DWORD> interrupted = {Short(0xB0, 0x00, 0x40), Short(0xB0, 0x10, 0x05), Short(0xB0, 0x20, 0x05)};
    FeedShort(interrupted);  // B0 10 has the key A0: bucket 0, but no message is filed under it
    EXPECT_EQ(std::vector<DWORD>{8197}, pairListener->Values());

    // Controller 0x11 on channel 2 is filed under B1 ^ 11 = A0.
    CMidiMsg* other = NewMsg(0, [](CMidiMsg& m) {
        m.SetController(0x11);
        m.SetChannel(1);
    });
    // Registering this message is enough to have the key A0 filed in bucket 0. It needs no input
    // of its own: from now on B0 10, which has the same key, gets the bucket offered, and the pair
    // with it.
    NewListener(other);
    pairListener->Clear();
    // The same three messages as before, now with the opposite result: the pair sees B0 10 after
    // its first part, drops that part, and finds the second part alone.
    FeedShort(interrupted);
    EXPECT_TRUE(pairListener->Values().empty()) << "B0 10 was offered to the pair between its parts";
}

// ---- Threads ----------------------------------------------------------------------

// Several threads send through one pair message and one SysEx message while
// another changes the SysEx prefix: every pair arrives whole and in order,
// and every SysEx message is framed by one of the two prefixes.
TEST_F(RouterTest, OneMessageSentFromSeveralThreads)
{
    ConnectQuietly();
    CMidiMsg* pair = NewMsg(3, [](CMidiMsg& m) { m.SetLsbController(32); });
    const Bytes prefixA = {0xF0, 0x0A};
    const Bytes prefixB = {0xF0, 0x0B, 0x0B};
    CMidiMsg* sysex = NewMsg(8, [&prefixA](CMidiMsg& m) {
        const BYTE suffix[] = {0xF7};
        m.SetSysexPrefix(prefixA.data(), static_cast<DWORD>(prefixA.size()));
        m.SetSysexSuffix(suffix, 1);
    });
    constexpr int kSenders = 4;
    constexpr int kSends = 500;

    std::atomic<bool> stop{false};
    std::thread framer([&] {
        for (int i = 0; !stop; ++i) {
            // The prefixes differ in length as well as in content, so a message built from parts
            // of both would fail the size and prefix checks below.
            const Bytes& prefix = i % 2 ? prefixA : prefixB;
            sysex->SetSysexPrefix(prefix.data(), static_cast<DWORD>(prefix.size()));
            // Forgets the last value sent now and then, so that repeated SysEx values are not held
            // back as unchanged for the whole run.
            if (i % 7 == 0)
                sysex->ResetLastSent();
        }
    });
    std::vector<std::thread> senders;
    for (int t = 0; t < kSenders; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < kSends; ++i) {
                // The values run from 0 to 4 * 500 - 1 = 1999, which fits in 14 bits, and no two
                // threads share one. That lets the check below demand an exact number of words.
                pair->SendValue(static_cast<DWORD>(t * kSends + i));  // unique: never suppressed
                sysex->SendValue(static_cast<DWORD>(i % 3));
            }
        });
    }
    for (std::thread& sender : senders)
        sender.join();
    // Set only after the senders have been joined, so the prefix keeps changing for as long as
    // anything is sent.
    stop = true;
    framer.join();

    const std::vector<DWORD> words = host.ShortMsgs();
    // Two words for each value, 4000 in all. As an ASSERT it also protects the loop below, which
    // reads words in twos.
    ASSERT_EQ(static_cast<size_t>(2 * kSenders * kSends), words.size());
    std::vector<bool> seen(kSenders * kSends, false);
    for (size_t i = 0; i < words.size(); i += 2) {
        // The low 16 bits hold the status and the controller: 0x00B0 is B0 00 and 0x20B0 is B0 20.
        // Another thread's word between the two parts would put the wrong controller in one of
        // these places.
        ASSERT_EQ(0x00B0u, words[i] & 0xFFFF) << "msb part first at " << i;
        ASSERT_EQ(0x20B0u, words[i + 1] & 0xFFFF) << "lsb part right after it at " << i;
        // Joins the parts again: 1999 was sent as 15 and 79, and 15 * 128 + 79 = 1999. The value
        // is then used as an index, so it is checked against the size first.
        const DWORD value = ((words[i] >> 16) << 7) | (words[i + 1] >> 16);
        ASSERT_LT(value, seen.size());
        EXPECT_FALSE(seen[value]);
        seen[value] = true;
    }
    // The number of SysEx messages is not checked, because equal values in a row may be
    // suppressed, and that depends on how the threads interleave. What did arrive must be whole.
    for (const Bytes& message : host.LongMsgs()) {
        // Two or three bytes of prefix, two of value and one of suffix make 5 or 6 bytes.
        const bool framedA = message.size() == 5 && Bytes(message.begin(), message.begin() + 2) == prefixA;
        const bool framedB = message.size() == 6 && Bytes(message.begin(), message.begin() + 3) == prefixB;
        ASSERT_TRUE(framedA || framedB) << ::testing::PrintToString(message);
        EXPECT_EQ(0xF7, message.back());
        // The values sent are 0 to 2, so the msb, third from the end, is 0 and the lsb before the
        // suffix is below 3.
        EXPECT_EQ(0, message[message.size() - 3]);
        EXPECT_LT(message[message.size() - 2], 3);
    }
}

// MIDI input flows on one thread while other threads keep rebuilding the
// router by registering and unregistering messages: a message registered
// throughout hears every input exactly once, and nothing else is disturbed.
TEST_F(RouterTest, RebuildDuringDispatch)
{
    CMidiMsg* steady = NewMsg(3, [](CMidiMsg& m) { m.SetLsbController(32); });
    RecordingListener* steadyListener = NewListener(steady);
    constexpr int kRebinders = 3;
    constexpr int kInputs = 1500;
    std::vector<CMidiMsg*> churned;
    std::vector<RecordingListener*> churnListeners;
    for (int i = 0; i < kRebinders; ++i) {
        // Controller 0 is also the first part of the steady pair, so these messages come and go in
        // the very bucket that is being offered, and they match half of the input themselves.
        churned.push_back(NewMsg(0, [](CMidiMsg& m) { m.SetController(0); }));  // the same bucket as steady
        churnListeners.push_back(NewListener());
    }

    std::atomic<bool> stop{false};
    std::vector<std::thread> rebinders;
    for (int t = 0; t < kRebinders; ++t) {
        rebinders.emplace_back([&, t] {
            for (int i = 0; !stop; ++i) {
                // Each thread works on the message and listener of its own index, so the threads
                // meet in the router and not on a shared message.
                churned[t]->AddListener(churnListeners[t]);
                churned[t]->RemoveListener(churnListeners[t]);
            }
        });
    }
    std::thread input([&] {
        for (DWORD i = 0; i < kInputs; ++i) {
            // With 1500 inputs the value equals i: the last one, 1499, goes out as 11 and 91, and
            // 11 * 128 + 91 = 1499.
            const DWORD value = i % 16384;
            surface->MidiInShortMsg(Short(0xB0, 0, value >> 7));
            surface->MidiInShortMsg(Short(0xB0, 32, value & 0x7F));
        }
    });
    // The input thread is joined before stop is set, so the rebinding goes on until the last input
    // has been delivered.
    input.join();
    stop = true;
    for (std::thread& rebinder : rebinders)
        rebinder.join();

    const std::vector<DWORD> values = steadyListener->Values();
    // A lost input would make the list shorter and a repeated one longer; comparing each place
    // with its index then checks the order as well.
    ASSERT_EQ(static_cast<size_t>(kInputs), values.size());
    for (DWORD i = 0; i < kInputs; ++i)
        ASSERT_EQ(i, values[i]);
    // How many inputs these listeners caught depends on timing, so only the range is checked: a
    // controller value has 7 bits.
    for (RecordingListener* listener : churnListeners)
        for (DWORD value : listener->Values())
            EXPECT_LT(value, 128u);
}
