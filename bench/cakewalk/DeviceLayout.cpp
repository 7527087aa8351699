/*
 * Builds the list of messages for a benchmark device: the fixed ones first, then generated
 * fillers. Filler candidates are numbered, and each number is split into a kind, a channel and a
 * message number, so a given count always yields the same layout. A candidate that would recognise
 * the benchmark's own input is passed over and the next one tried.
 */
#include "DeviceLayout.h"

#include "midi/MidiControllers.h"
#include "midi/MidiMsg.h"

namespace {

constexpr WORD kFirstChannel = 0;
constexpr WORD kFaderMsb = 0;
constexpr WORD kFaderLsb = 32;
constexpr WORD kChannels = 16;
constexpr WORD kNumbers = 128;

// Each role but kFiller stands here once, so a lookup by role finds a single message.
const MessageSpec kFixed[] = {
    {Role::kFader, CMidiMsg::kController14MsbFirst, kFirstChannel, kFaderMsb, kFaderLsb},
    {Role::kController, CMidiMsg::kController, kFirstChannel, kControllerNumber, 0},
    {Role::kNote, CMidiMsg::kNote, kFirstChannel, kNoteNumber, 0},
    {Role::kPitchBend, CMidiMsg::kPitchBend, kFirstChannel, 0, 0},
    {Role::kNrpn, CMidiMsg::kNrpn, kFirstChannel, kNrpnNumber, 0},
    {Role::kRebound, CMidiMsg::kController, kFirstChannel, kReboundController, 0},
};

// A filler may not recognise what the benchmark sends: the fixed messages'
// own input, the NRPN parser's controllers and the unmatched controller.
bool CollidesWithInput(int kind, WORD channel, WORD number)
{
    // Tested before the channel filter below, because this input arrives on channel field 5 and
    // not on the first channel.
    if (kind == CMidiMsg::kController && channel == kUnmatchedChannel && number == kUnmatchedController)
        return true;
    if (channel != kFirstChannel)
        return false;
    switch (kind) {
    case CMidiMsg::kNote: return number == kNoteNumber;
    case CMidiMsg::kController: {
        // The fader's pair counts as two controllers, since a filler could match either half.
        const WORD taken[] = {kFaderMsb,      kFaderLsb,      kControllerNumber, kReboundController,
                              kNrpnNumberMsb, kNrpnNumberLsb, kRpnNumberMsb,     kRpnNumberLsb,
                              kDataEntryMsb,  kDataEntryLsb,  kDataIncrement,    kDataDecrement};
        for (WORD t : taken) {
            if (number == t)
                return true;
        }
        return false;
    }
    default: return false;
    }
}

}  // namespace

// A count below six still gives the six fixed messages.
std::vector<MessageSpec> DeviceLayout(int count)
{
    std::vector<MessageSpec> layout(std::begin(kFixed), std::end(kFixed));
    // Buttons (poly pressure), notes and controllers in turn, each kind
    // walking the channels before the numbers.
    const int kFillerKinds[] = {CMidiMsg::kPolyPressure, CMidiMsg::kNote, CMidiMsg::kController};
    const int kindCount = static_cast<int>(sizeof kFillerKinds / sizeof kFillerKinds[0]);
    // There are 3 * 16 * 128 = 6,144 candidates; the second condition ends the loop when they run
    // out.
    for (int j = 0; static_cast<int>(layout.size()) < count && j < kindCount * kChannels * kNumbers; ++j) {
        // Candidate 50 has kind 50 % 3 = 2, a controller, channel (50 / 3) % 16 = 0 and number 50
        // / 48 = 1. Candidate 2 would be controller 0 on channel 0, half of the fader, and is
        // skipped.
        const int kind = kFillerKinds[j % kindCount];
        const WORD channel = static_cast<WORD>((j / kindCount) % kChannels);
        const WORD number = static_cast<WORD>(j / (kindCount * kChannels));
        if (!CollidesWithInput(kind, channel, number))
            layout.push_back({Role::kFiller, kind, channel, number, 0});
    }
    return layout;
}
