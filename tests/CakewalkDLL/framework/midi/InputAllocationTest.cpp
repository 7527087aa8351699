// MIDI input after connect allocates nothing: a burst of matched short and
// SysEx messages of every kind, through the host's calls to listeners of
// every value mode, while every heap allocation of every thread is counted
// (tests/support/heap_count).
#include <windows.h>

#include "HeapCount.h"
#include "MidiTestSupport.h"

namespace {

// A listener that allocates nothing when told: it counts deliveries.
class QuietListener final : public CMidiMsgListener {
public:
    QuietListener(int mode, int type) : CMidiMsgListener(mode), m_type(type) {}
    ~QuietListener() = default;

    // The count is a plain int, so a delivery needs no heap; the test reads it afterwards to see
    // that the listener was reached.
    HRESULT OnMsgValue(CMidiMsg*, int) override
    {
        ++values;
        return S_OK;
    }
    HRESULT SetBool(CMidiMsg*, BOOL) override { return S_OK; }
    HRESULT SetFloat(CMidiMsg*, float) override { return S_OK; }
    int GetValueType() override { return m_type; }

    int values = 0;

private:
    int m_type;
};

}  // namespace

class InputAllocationTest : public MidiFixture {
protected:
    void SetUp() override
    {
        MidiFixture::SetUp();
        // Switched off before any input arrives, so that the test device keeps no growing record
        // of raw input during the counted burst.
        TestDeviceState().recordRawInput = false;
        ConnectQuietly();
    }

    void TearDown() override
    {
        // Messages are given bare listener pointers, so each listener is taken off its message
        // before clear() destroys it, and both happen before the base TearDown runs.
        for (auto& bound : bindings)
            bound.first->RemoveListener(bound.second.get());
        bindings.clear();
        MidiFixture::TearDown();
    }

    // The fixture owns the listener through bindings and hands out a bare pointer. That pointer
    // stays good when the vector grows, because growing moves the unique_ptr and not the object it
    // holds.
    QuietListener* Bind(CMidiMsg* msg, int mode, int type = CMidiMsgListener::kIntValue)
    {
        bindings.emplace_back(msg, std::make_unique<QuietListener>(mode, type));
        QuietListener* listener = bindings.back().second.get();
        EXPECT_EQ(S_OK, msg->AddListener(listener));
        return listener;
    }

    std::vector<std::pair<CMidiMsg*, std::unique_ptr<QuietListener>>> bindings;
};

TEST_F(InputAllocationTest, MatchedInputAllocatesNothing)
{
    using L = CMidiMsgListener;
    const BYTE prefix[] = {0xF0, 0x00, 0x01};
    const BYTE suffix[] = {0xF7};
    CMidiMsg* fader = NewMsg(CMidiMsg::kController14MsbFirst, [](CMidiMsg& m) { m.SetLsbController(32); });
    CMidiMsg* knob = NewMsg(CMidiMsg::kController, [](CMidiMsg& m) { m.SetController(7); });
    CMidiMsg* button = NewMsg(CMidiMsg::kPolyPressure, [](CMidiMsg& m) { m.SetNote(3); });
    CMidiMsg* key = NewMsg(CMidiMsg::kNote, [](CMidiMsg& m) { m.SetNote(60); });
    CMidiMsg* encoder = NewMsg(CMidiMsg::kPitchBend);
    CMidiMsg* nrpn = NewMsg(CMidiMsg::kNrpn, [](CMidiMsg& m) { m.SetNrpnNumber(133); });
    CMidiMsg* prefixed = NewMsg(CMidiMsg::kPrefixedController, [](CMidiMsg& m) {
        m.SetPrefixController(0x0C);
        m.SetPrefixValue(5);
        m.SetController(0x2C);
    });
    CMidiMsg* byNumber = NewMsg(CMidiMsg::kControllerNumber, [](CMidiMsg& m) { m.SetDataByte(0x7F); });
    CMidiMsg* sysex = NewMsg(CMidiMsg::kSysex14MsbFirst, [&](CMidiMsg& m) {
        m.SetSysexPrefix(prefix, sizeof prefix);
        m.SetSysexSuffix(suffix, sizeof suffix);
    });

    QuietListener* heard[] = {
        Bind(fader, L::kAbsolute, L::kFloatValue),
        Bind(fader, L::kAbsolute),  // a second listener of one message
        Bind(knob, L::kTwosComplement, L::kFloatValue),
        Bind(button, L::kOnOff, L::kBoolValue),
        Bind(key, L::kToggle),
        Bind(encoder, L::kAccelerated, L::kFloatValue),
        Bind(nrpn, L::kStepTable),
        Bind(prefixed, L::kSignMagnitude),
        Bind(byNumber, L::kAbsolute),
        Bind(sysex, L::kAbsolute, L::kFloatValue),
    };
    // Soft pickup holds the first fader position back, and takes the second,
    // which crosses the current value.
    heard[0]->SetSoftPickup(TRUE);
    // The first pair of the burst gives 0x40 * 128 + 5 = 8197, below 8300; the second gives 0x41 *
    // 128 + 6 = 8326, above it. So the position crosses within the first round.
    heard[0]->SetCurrentValue(8300);
    heard[3]->SetOnOffValues(1, 0);
    heard[4]->SetToggleValue(127);
    // The step for 0x40 matches what NRPN 133 carries at the end of its sequence: the data entries
    // 0x00 and 0x40 make 0 * 128 + 64 = 0x40.
    heard[6]->AddStep(0x40, 1);

    const DWORD burst[] = {
        Short(0xB0, 0x00, 0x40), Short(0xB0, 0x20, 0x05), Short(0xB0, 0x00, 0x41), Short(0xB0, 0x20, 0x06),
        Short(0xB0, 0x07, 0x01), Short(0xB0, 0x07, 0x7F), Short(0xA0, 0x03, 0x01), Short(0xA0, 0x03, 0x00),
        Short(0x90, 0x3C, 0x7F), Short(0x80, 0x3C, 0x00), Short(0xE0, 0x01, 0x40), Short(0xE0, 0x7F, 0x3F),
        Short(0xB0, 0x63, 0x01), Short(0xB0, 0x62, 0x05), Short(0xB0, 0x06, 0x00), Short(0xB0, 0x26, 0x40),
        Short(0xB0, 0x0C, 0x05), Short(0xB0, 0x2C, 0x41), Short(0xB0, 0x15, 0x7F),
    };
    // Prefix F0 00 01, payload 01 48, suffix F7: msb first, the value is 1 * 128 + 0x48 = 200.
    BYTE framed[] = {0xF0, 0x00, 0x01, 0x01, 0x48, 0xF7};
    const int kRounds = 50;
    // Counting begins here, after the messages, listeners and bytes have been set up, since
    // building them uses the heap.
    heapcount::Counting count;
    for (int round = 0; round < kRounds; ++round) {
        for (DWORD message : burst)
            surface->MidiInShortMsg(message);
        surface->MidiInLongMsg(sizeof framed, framed);
    }
    // Counting ends before the assertions, which may allocate themselves.
    count.Stop();
    EXPECT_EQ(0, count.Allocations()) << count.Origins();
    // Input that matched nothing could pass the zero check too, so that check means something only
    // if each listener got at least one value.
    for (const QuietListener* listener : heard)
        EXPECT_GT(listener->values, 0) << "every listener was reached";
}
