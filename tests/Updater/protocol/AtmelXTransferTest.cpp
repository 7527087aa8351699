// The firmware transfer against the simulated boot loader: what reaches its
// flash, the messages and pauses it takes, progress, the resend rules and the
// failures that end it.

#include "BuiltInFirmware.h"
#include "TransferTest.h"

#include <functional>
#include <numeric>

using namespace winmm_sim;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// --- whole images ---------------------------------------------------------

namespace {

struct ImageCase {
    const char* name;
    std::size_t size;  // 0: the built-in image
    std::size_t pages;
    std::size_t messages;  // after the probe
    DWORD pausesMs;
};

// Erase, first address, then per page 128 data bytes, address and write; a
// 200 ms pause before each page.
const ImageCase kImages[] = {
    {"BuiltIn", 0, 117, 15212, 23400},
    {"Bytes200SendOnePageAndDropTheirLast72", 200, 1, 132, 200},
    {"Bytes20000SendTheMost143Pages", 20000, 143, 18592, 28600},
    {"Bytes127SendNoPage", 127, 0, 2, 0},
};

class ImageTest : public TransferTest, public ::testing::WithParamInterface<ImageCase> {};

}  // namespace

TEST_P(ImageTest, FillsTheFlashPageByPage)
{
    const ImageCase& c = GetParam();
    const std::vector<BYTE> image = CountingImage(c.size);
    AtmelX& engine = FoundEngine(image);
    const BYTE* sent = c.size == 0 ? kBuiltInFirmware : image.data();
    const std::size_t bytes = c.pages * kPageBytes;
    const DWORD start = clock.Elapsed();

    EXPECT_TRUE(engine.DownloadFirmware());

    const BootLoaderState bootLoader = BootLoader(kPort);
    EXPECT_TRUE(bootLoader.flash == Flashed(sent, bytes)) << "the flash differs from the image";
    EXPECT_THAT(bootLoader.errors, IsEmpty());
    EXPECT_EQ(bootLoader.received - 1, c.messages) << "messages after the probe";
    EXPECT_EQ(clock.Elapsed() - start, c.pausesMs) << "the pauses, and no wait";
    EXPECT_THAT(dialog.ranges, ElementsAre(static_cast<int>(bytes)));
    std::vector<int> positions(bytes);
    std::iota(positions.begin(), positions.end(), 0);
    EXPECT_EQ(dialog.positions, positions);
    EXPECT_EQ(dialog.otherCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Images, ImageTest, ::testing::ValuesIn(kImages),
                         [](const ::testing::TestParamInfo<ImageCase>& p) { return p.param.name; });

TEST_F(TransferTest, WithoutADialogTheTransferRunsWithoutProgress)
{
    SetCurrentDialog(nullptr);
    const std::vector<BYTE> image = CountingImage(256);
    AtmelX& engine = FoundEngine(image);

    EXPECT_TRUE(engine.DownloadFirmware());

    EXPECT_TRUE(BootLoader(kPort).flash == Flashed(image.data(), image.size()));
    EXPECT_THAT(dialog.ranges, IsEmpty());
    EXPECT_THAT(dialog.positions, IsEmpty());
}

// --- message bytes -----------------------------------------------------------

namespace {

struct DataByteCase {
    const char* name;
    std::size_t offset;
    BYTE value;
    std::vector<BYTE> message;
};

// "c" (63) at even offsets, "C" (43) at odd ones; value & 7F, then bit 7.
const DataByteCase kDataBytes[] = {
    {"Even00", 0, 0x00, Maker({0x63, 0x00, 0x00})}, {"Odd7F", 1, 0x7F, Maker({0x43, 0x7F, 0x00})},
    {"Even80", 2, 0x80, Maker({0x63, 0x00, 0x01})}, {"OddA5", 3, 0xA5, Maker({0x43, 0x25, 0x01})},
    {"EvenFF", 4, 0xFF, Maker({0x63, 0x7F, 0x01})}, {"Odd00", 5, 0x00, Maker({0x43, 0x00, 0x00})},
    {"Even7F", 6, 0x7F, Maker({0x63, 0x7F, 0x00})}, {"Odd80", 7, 0x80, Maker({0x43, 0x00, 0x01})},
    {"EvenA5", 8, 0xA5, Maker({0x63, 0x25, 0x01})}, {"OddFF", 9, 0xFF, Maker({0x43, 0x7F, 0x01})},
};

}  // namespace

TEST_F(TransferTest, DataBytesCarryTheValueAsSevenBitsAndBit7)
{
    std::vector<BYTE> image(kPageBytes, 0x11);
    for (const DataByteCase& c : kDataBytes) {
        image[c.offset] = c.value;
    }
    AtmelX& engine = FoundEngine(image);
    ASSERT_TRUE(engine.DownloadFirmware());

    const std::vector<WireMessage> wire = Wire(kPort);
    for (const DataByteCase& c : kDataBytes) {
        EXPECT_EQ(wire.at(DataMessage(c.offset)), SysExMessage(c.message)) << c.name;
    }
}

namespace {

struct AddressCase {
    const char* name;
    BYTE high, low;
    std::vector<BYTE> message;
};

// Word address p x 64 for page p: high p >> 2, low (p << 6) & FF; flags bit 0
// carries bit 7 of high, bit 1 bit 7 of low.
const AddressCase kAddresses[] = {
    {"Page0", 0x00, 0x00, Maker({0x41, 0x00, 0x00, 0x00})},
    {"Page2", 0x00, 0x80, Maker({0x41, 0x00, 0x00, 0x02})},
    {"Page5", 0x01, 0x40, Maker({0x41, 0x01, 0x40, 0x00})},
    {"Page116", 0x1D, 0x00, Maker({0x41, 0x1D, 0x00, 0x00})},
    {"Page142", 0x23, 0x80, Maker({0x41, 0x23, 0x00, 0x02})},
    {"HighBit7", 0x80, 0x00, Maker({0x41, 0x00, 0x00, 0x01})},
    {"BothBits7", 0xFF, 0xFF, Maker({0x41, 0x7F, 0x7F, 0x03})},
};

class AddressTest : public TransferTest, public ::testing::WithParamInterface<AddressCase> {};

}  // namespace

TEST_P(AddressTest, SplitsBit7IntoTheFlags)
{
    const AddressCase& c = GetParam();
    AtmelX& engine = FoundEngine();

    EXPECT_TRUE(engine.SetAddress(c.high, c.low));

    EXPECT_EQ(Wire(kPort).back(), SysExMessage(c.message));
}

INSTANTIATE_TEST_SUITE_P(Addresses, AddressTest, ::testing::ValuesIn(kAddresses),
                         [](const ::testing::TestParamInfo<AddressCase>& p) { return p.param.name; });

// --- resends -----------------------------------------------------------------

namespace {

// Scripted on a one-page image, from byte 10 on. Where a row delivers the
// image, only bytes at even offsets are resent, so each resend is the same
// "c" again; a "C" is resent with its whole word (see the lost
// acknowledgements of high bytes below).
struct ResendCase {
    const char* name;
    std::function<void(std::size_t byte10)> script;  // given byte 10's message number
    bool delivered;
    // Delivered: the resends, beyond the page's 130 messages. Failed: the
    // data-byte messages sent, resends included.
    std::size_t messages;
    DWORD waitedMs;  // beyond the page's pause
};

const DWORD kWait = AtmelX::kReplyTimeoutMs;

void Drop(std::size_t from, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        DropAck(0, from + i);
    }
}

const ResendCase kResends[] = {
    {"AckAtTheFirstWait", [](std::size_t) {}, true, 0, 0},
    {"AckAtTheSecondWait", [](std::size_t m) { DelayAck(0, m, kWait + 2000); }, true, 0, kWait + 2000},
    {"AckAfterTheFourthResend", [](std::size_t m) { Drop(m, 4); }, true, 4, 5 * kWait},
    {"NeverAcknowledged", [](std::size_t m) { Drop(m, 5); }, false, 10 + 5, 6 * kWait},
    // The first message after a send decides: a stray one fails both waits at once.
    {"StrayMessageAfterASend",
     [](std::size_t m) {
         ReplaceAck(0, m, {0xF0, 0x01, 0xF7});
     },
     true, 1, 0},
    // Bytes 10 and 11 spend two resends each: byte 12 may not resend.
    {"ThePageSharesFourResends",
     [](std::size_t m) {
         Drop(m, 2);
         Drop(m + 3, 2);
         Drop(m + 6, 1);
     },
     false, 10 + 7, 3 * kWait + 3 * kWait + 2 * kWait},
    // Bytes 10 and 12 spend two resends each; byte 11 between them is
    // acknowledged at its second wait, which renews nothing: byte 13 may not
    // resend.
    {"ASecondWaitAckKeepsTheBudget",
     [](std::size_t m) {
         Drop(m, 2);
         DelayAck(0, m + 3, kWait + 2000);
         Drop(m + 4, 2);
         Drop(m + 7, 1);
     },
     false, 10 + 8, 3 * kWait + (kWait + 2000) + 3 * kWait + 2 * kWait},
    // As above, but byte 13 is acknowledged at once, which renews the budget
    // for byte 14.
    {"AFirstWaitAckRenewsTheBudget",
     [](std::size_t m) {
         Drop(m, 2);
         DelayAck(0, m + 3, kWait + 2000);
         Drop(m + 4, 2);
         Drop(m + 8, 2);
     },
     true, 6, 3 * kWait + (kWait + 2000) + 3 * kWait + 3 * kWait},
};

class ResendTest : public TransferTest, public ::testing::WithParamInterface<ResendCase> {};

}  // namespace

TEST_P(ResendTest, FollowsTheResendRules)
{
    const ResendCase& c = GetParam();
    const std::vector<BYTE> image = CountingImage(kPageBytes);
    AtmelX& engine = FoundEngine(image);
    c.script(DataMessage(10));

    EXPECT_EQ(engine.DownloadFirmware(), c.delivered);

    const BootLoaderState bootLoader = BootLoader(kPort);
    if (c.delivered) {
        EXPECT_EQ(bootLoader.received, DataMessage(0) + kMessagesPerPage + c.messages);
        EXPECT_TRUE(bootLoader.flash == Flashed(image.data(), image.size())) << "the flash differs from the image";
    } else {
        EXPECT_EQ(bootLoader.received, DataMessage(0) + c.messages) << "nothing is sent after the failure";
    }
    EXPECT_EQ(clock.Elapsed(), AtmelX::kPagePauseMs + c.waitedMs);
}

INSTANTIATE_TEST_SUITE_P(Rules, ResendTest, ::testing::ValuesIn(kResends),
                         [](const ::testing::TestParamInfo<ResendCase>& p) { return p.param.name; });

TEST_F(TransferTest, AResentByteIsTheSameMessage)
{
    const std::vector<BYTE> image = CountingImage(kPageBytes);
    AtmelX& engine = FoundEngine(image);
    Drop(DataMessage(10), 2);

    ASSERT_TRUE(engine.DownloadFirmware());

    const std::vector<WireMessage> wire = Wire(kPort);
    const WireMessage byte10 =
        SysExMessage(Maker({0x63, static_cast<BYTE>(image[10] & 0x7F), static_cast<BYTE>(image[10] >> 7)}));
    EXPECT_THAT(std::vector<WireMessage>(wire.begin() + DataMessage(10), wire.begin() + DataMessage(10) + 3),
                ElementsAre(byte10, byte10, byte10));
}

// --- lost acknowledgements of high bytes --------------------------------------

namespace {

// A "C" stores its word in the boot loader's page buffer and advances the
// address, so a "C" whose acknowledgement was lost is never sent again alone:
// the word goes again whole, its address ("A", the word address n / 2), its
// "c" and its "C". On the two-page counting image: byte 10 is 1E, 11 is 21,
// 12 is 24, 126 is 7A, 127 is 7D, 254 is FA and 255 is FD.
struct LostAckCase {
    const char* name;
    std::size_t byte;               // the data byte at whose first message the losses start
    std::vector<std::size_t> lost;  // lost acknowledgements, counted in messages from there
    std::size_t silentFrom;         // the boot loader falls silent there (0: never)
    bool delivered;
    std::vector<std::vector<BYTE>> wire;  // every message from there on, up to the one shown last
    DWORD elapsedMs;
};

const std::vector<BYTE> kByte10 = Maker({0x63, 0x1E, 0x00});
const std::vector<BYTE> kByte11 = Maker({0x43, 0x21, 0x00});
const std::vector<BYTE> kByte12 = Maker({0x63, 0x24, 0x00});
const std::vector<BYTE> kWord5 = Maker({0x41, 0x00, 0x05, 0x00});
const std::vector<BYTE> kPage0 = Maker({0x41, 0x00, 0x00, 0x00});
const std::vector<BYTE> kPage1 = Maker({0x41, 0x00, 0x40, 0x00});
const std::vector<BYTE> kWrite = Maker({0x6D});

const LostAckCase kLostAcks[] = {
    {"LowByteIsSentAgainAlone", 10, {0}, 0, true, {kByte10, kByte10, kByte11}, 400 + 2 * kWait},
    {"HighByteInThePageSendsItsWordAgain",
     11,
     {0},
     0,
     true,
     {kByte11, kWord5, kByte10, kByte11, kByte12},
     400 + 2 * kWait},
    {"LastHighByteOfThePage",
     127,
     {0},
     0,
     true,
     {Maker({0x43, 0x7D, 0x00}), Maker({0x41, 0x00, 0x3F, 0x00}), Maker({0x63, 0x7A, 0x00}), Maker({0x43, 0x7D, 0x00}),
      kPage0, kWrite},
     400 + 2 * kWait},
    {"LastHighByteOfTheImage",
     255,
     {0},
     0,
     true,
     {Maker({0x43, 0x7D, 0x01}), Maker({0x41, 0x00, 0x7F, 0x00}), Maker({0x63, 0x7A, 0x01}), Maker({0x43, 0x7D, 0x01}),
      kPage1, kWrite},
     400 + 2 * kWait},
    // An address is harmless to send again.
    {"AddressOfTheWordLostToo",
     11,
     {0, 1},
     0,
     true,
     {kByte11, kWord5, kWord5, kByte10, kByte11, kByte12},
     400 + 3 * kWait},
    // The word's "C" lost again: the word starts over.
    {"HighByteLostTwice",
     11,
     {0, 3},
     0,
     true,
     {kByte11, kWord5, kByte10, kByte11, kWord5, kByte10, kByte11, kByte12},
     400 + 4 * kWait},
    // Every resend of the word spends one of the page's four.
    {"SilenceAfterAStoredHighByte", 11, {0}, 1, false, {kByte11, kWord5, kWord5, kWord5, kWord5}, 200 + 6 * kWait},
};

class LostAckTest : public TransferTest, public ::testing::WithParamInterface<LostAckCase> {};

}  // namespace

TEST_P(LostAckTest, NeverStoresAWordTwice)
{
    const LostAckCase& c = GetParam();
    const std::vector<BYTE> image = CountingImage(2 * kPageBytes);
    AtmelX& engine = FoundEngine(image);
    const std::size_t first = DataMessage(c.byte);
    for (std::size_t later : c.lost) {
        DropAck(kPort, first + later);
    }
    if (c.silentFrom != 0) {
        FallSilent(kPort, first + c.silentFrom);
    }

    EXPECT_EQ(engine.DownloadFirmware(), c.delivered);

    const std::vector<WireMessage> wire = Wire(kPort);
    std::vector<WireMessage> expected;
    for (const std::vector<BYTE>& bytes : c.wire) {
        expected.push_back(SysExMessage(bytes));
    }
    ASSERT_GE(wire.size(), first + expected.size());
    EXPECT_THAT(std::vector<WireMessage>(wire.begin() + first, wire.begin() + first + expected.size()),
                ElementsAreArray(expected));
    const BootLoaderState bootLoader = BootLoader(kPort);
    if (c.delivered) {
        EXPECT_TRUE(bootLoader.flash == Flashed(image.data(), image.size())) << "the flash differs from the image";
    } else {
        EXPECT_EQ(wire.size(), first + expected.size()) << "nothing is sent after the failure";
    }
    EXPECT_THAT(bootLoader.errors, IsEmpty());
    EXPECT_EQ(clock.Elapsed(), c.elapsedMs);
}

INSTANTIATE_TEST_SUITE_P(Bytes, LostAckTest, ::testing::ValuesIn(kLostAcks),
                         [](const ::testing::TestParamInfo<LostAckCase>& p) { return p.param.name; });

// --- failures ----------------------------------------------------------------

// A port that echoes what it is sent answers every message with a copy of
// it. The failed search leaves its pair open; a transfer through it stops
// at the erase, whose copy is no acknowledgement.
TEST_F(EngineTest, ATransferThroughAnEchoingPortFailsAtTheErase)
{
    AddInputPort("USB Audio Device");
    AddOutputPort("USB Audio Device");
    AttachEcho(0, 0);
    AtmelX& engine = MakeEngine();
    ASSERT_FALSE(engine.FindUpdateModeSurface());

    EXPECT_FALSE(engine.DownloadFirmware());

    EXPECT_THAT(Wire(0), ElementsAre(SysExMessage(Maker({0x78})), SysExMessage(Maker({0x65}))));
    EXPECT_EQ(clock.Elapsed(), 0u);
}

namespace {

struct FailureCase {
    const char* name;
    std::function<void(FakeClock&)> script;
    std::size_t received;  // messages the boot loader got, the probe included
    DWORD elapsedMs;
};

const FailureCase kFailures[] = {
    {"AtTheErase", [](FakeClock&) { DropAck(0, 1); }, 2, kWait},
    {"AtTheFirstAddress", [](FakeClock&) { DropAck(0, 2); }, 3, kWait},
    {"AtThePageAddress", [](FakeClock&) { DropAck(0, 3 + 128); }, 3 + 129, 200 + kWait},
    {"AtThePageWrite", [](FakeClock&) { DropAck(0, 3 + 129); }, 3 + 130, 200 + kWait},
    {"BootLoaderFallsSilent", [](FakeClock&) { FallSilent(0, 3 + 50); }, 3 + 50 + 5, 200 + 6 * kWait},
    {"UnpluggedDuringThePagePause", [](FakeClock& clock) { clock.At(100, [] { Unplug(0, 0); }); }, 3, 200},
};

class FailureTest : public TransferTest, public ::testing::WithParamInterface<FailureCase> {};

}  // namespace

TEST_P(FailureTest, EndsTheTransferWithFalse)
{
    const FailureCase& c = GetParam();
    AtmelX& engine = FoundEngine(CountingImage(2 * kPageBytes));
    c.script(clock);

    EXPECT_FALSE(engine.DownloadFirmware());

    EXPECT_EQ(BootLoader(kPort).received, c.received);
    EXPECT_EQ(clock.Elapsed(), c.elapsedMs);
}

INSTANTIATE_TEST_SUITE_P(Steps, FailureTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& p) { return p.param.name; });

// --- leaving -------------------------------------------------------------------

// The leave command is the last message: it must reach the boot loader before
// the ports close, and the closing output port is not reset (a reset would
// send note-offs to the surface).
TEST_F(TransferTest, LeaveReachesTheBootLoaderBeforeThePortsClose)
{
    AtmelX& engine = FoundEngine();
    SetCompletion(Completion::Manual);
    clock.After(30, [] { CompleteOutput(0, 1); });
    const std::size_t mark = CallMark();

    engine.LeaveUpdateMode();

    EXPECT_TRUE(BootLoader(kPort).left);
    EXPECT_EQ(Wire(kPort).back(), SysExMessage(Maker({0x4C})));
    EXPECT_EQ(clock.Elapsed(), 30u);
    EXPECT_THAT(CallsSince(mark, {Call::OutLongMsg, Call::OutReset, Call::InClose, Call::OutClose}),
                ElementsAre(Call::OutLongMsg, Call::InClose, Call::OutClose));
    EXPECT_FALSE(IsInputOpen(kPort));
    EXPECT_FALSE(IsOutputOpen(kPort));
}
