#pragma once
// The messages a benchmark device declares: a fixed few that the benchmark
// feeds input to or rebinds, then fillers up to the count asked for, spread
// over kinds, channels and numbers as a large surface's would be. No filler
// recognises any input that the benchmark sends.
#include <windows.h>

#include <vector>

// The fixed messages, all on MIDI channel 1 (channel field 0).
enum class Role {
    kFader,       // 14-bit controller pair 0 / 32, as the surface's fader
    kController,  // controller 7
    kNote,        // note 60
    kPitchBend,   // as the surface's encoder
    kNrpn,        // NRPN 133
    kRebound,     // controller 8: the message the rebinding figures unbind and bind again
    kFiller,
};

struct MessageSpec {
    Role role;
    int kind;  // CMidiMsg::Kind
    WORD channel;
    WORD number;  // controller, note or NRPN number
    WORD secondController;
};

constexpr WORD kControllerNumber = 7;
constexpr WORD kNoteNumber = 60;
constexpr WORD kNrpnNumber = 133;
constexpr WORD kReboundController = 8;
// A controller that no message recognises (controller 2 on channel 6), but
// whose one-byte key, status XOR controller, is that of controller 7 on
// channel 1 (B5 ^ 02 = B0 ^ 07): a key index admits it.
constexpr WORD kUnmatchedChannel = 5;
constexpr WORD kUnmatchedController = 2;

// The fixed messages first, then fillers: `count` messages in all, and never
// fewer than the fixed ones.
std::vector<MessageSpec> DeviceLayout(int count);
