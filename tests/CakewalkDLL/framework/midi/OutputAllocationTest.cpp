// Output through configured messages allocates nothing once they are
// configured: text fields laid out and sent, their last-sent memory forgotten
// and filled again, a ring reframed at the same size on input. Every heap
// allocation of every thread is counted (tests/support/heap_count); the fake
// host's records are its own.
#include <string>
#include <vector>

#include "HeapCount.h"
#include "MidiTestSupport.h"

namespace {

using Bytes = std::vector<BYTE>;

const int kRounds = 20;

Bytes Framed(const Bytes& prefix, const std::string& payload)
{
    Bytes bytes = prefix;
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    bytes.push_back(0xF7);
    return bytes;
}

class OutputAllocationTest : public MidiFixture {};

}  // namespace

TEST_F(OutputAllocationTest, TextsAndRingsGoOutWithoutAllocating)
{
    const Bytes lineHeader = {0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x10, 0x00};
    const Bytes ringHeaders[] = {{0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x11, 0x03, 0x00},
                                 {0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x11, 0x06, 0x00}};
    const BYTE suffix[] = {0xF7};
    ConnectQuietly();
    // The display's whole line, and a name field that abbreviates.
    CMidiMsg* line = NewMsg(CMidiMsg::kSysexText, [&](CMidiMsg& m) {
        m.SetSysexPrefix(lineHeader.data(), static_cast<DWORD>(lineHeader.size()));
        m.SetSysexSuffix(suffix, sizeof suffix);
        m.SetTextLength(40);
    });
    CMidiMsg* name = NewMsg(CMidiMsg::kSysexText, [&](CMidiMsg& m) {
        m.SetSysexPrefix(lineHeader.data(), static_cast<DWORD>(lineHeader.size()));
        m.SetSysexSuffix(suffix, sizeof suffix);
        m.SetTextLength(5);
        m.SetReservedTail(1);
    });
    CMidiMsg* ring = NewMsg(CMidiMsg::kSysex7, [&](CMidiMsg& m) {
        m.SetSysexPrefix(ringHeaders[0].data(), static_cast<DWORD>(ringHeaders[0].size()));
        m.SetSysexSuffix(suffix, sizeof suffix);
    });
    const std::string texts[] = {"     ---- SONAR Session Closed ----     ", "Lead Vocals"};

    heapcount::Counting count;
    for (int round = 0; round < kRounds; ++round) {
        const std::string& text = texts[round % 2];
        line->SendText(static_cast<DWORD>(text.size()), text.c_str());
        name->SendText(static_cast<DWORD>(text.size()), text.c_str());
        // A display that comes back draws again whatever it showed.
        name->ResetLastSent();
        name->SendText(static_cast<DWORD>(text.size()), text.c_str());
        const Bytes& header = ringHeaders[round % 2];
        ring->SetSysexPrefix(header.data(), static_cast<DWORD>(header.size()));
        ring->SendValue(static_cast<DWORD>(round));
    }
    count.Stop();
    EXPECT_EQ(0, count.Allocations()) << count.Origins();

    const std::vector<Bytes> sent = host.LongMsgs();
    ASSERT_EQ(static_cast<size_t>(4 * kRounds), sent.size());
    const size_t last = sent.size() - 4;  // the last round: "Lead Vocals", ring mode 6
    EXPECT_EQ(Framed(lineHeader, "Lead Vocals" + std::string(29, ' ')), sent[last]);
    EXPECT_EQ(Framed(lineHeader, "LdVc "), sent[last + 1]);
    EXPECT_EQ(sent[last + 1], sent[last + 2]) << "sent again after the reset";
    Bytes ringValue = ringHeaders[1];
    ringValue.push_back(static_cast<BYTE>(kRounds - 1));
    ringValue.push_back(0xF7);
    EXPECT_EQ(ringValue, sent[last + 3]);
}
