#pragma once
// The host operations a remote device's handlers cause, as logged calls, so
// that a test states what the host must see in the terms the device's
// contract gives: LED l = v, pass (k, v), find an element, send a message.

#include <cstdint>
#include <string>
#include <vector>

#include "call_log.h"
#include "fake_remote_host.h"

namespace steinberg_test {

using fake_steinberg::Call;
using Calls = std::vector<Call>;

// SendShortMessage (A0, l, v): LED l on (v = 1) or off (v = 0).
inline Call led(int l, int v) {
  return Call{"host", fake_steinberg::HostSlot::kSendShortMessage, "", {0xA0, l, v}, {}};
}

inline Call message(int status, int data1, int data2) {
  return Call{"host", fake_steinberg::HostSlot::kSendShortMessage, "", {status, data1, data2}, {}};
}

// 91 00 64, the surface's mode message.
inline Call modeMessage() { return message(0x91, 0x00, 0x64); }

// ProcessElementInput (k, v): the value reaches the host's bindings of element k.
inline Call pass(int k, int v) {
  return Call{"host", fake_steinberg::HostSlot::kProcessElementInput, "", {k, v}, {}};
}

inline Call findElement(const std::string& name) {
  return Call{"host", fake_steinberg::HostSlot::kFindElement, "", {}, {name}};
}

// Element indexes of the declaration: Select n is 40 + 2n, MasterSel n 440 + 2n.
inline int selectIndex(int n) { return 40 + 2 * n; }
inline int masterSelIndex(int n) { return 440 + 2 * n; }

}  // namespace steinberg_test
