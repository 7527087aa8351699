// Times one transfer of the built-in firmware image on the real clock,
// against the simulated boot loader, and compares it with the transfer's
// fixed pauses (117 pages of 200 ms, 23.4 s): every millisecond beyond them
// is what the round trips of 15,212 acknowledged messages cost.
//
// Two runs: with the simulated system's callbacks on its driver thread, as
// the real system delivers them (the figure that counts), and with them on
// the sending thread, which leaves out the driver thread's hand-overs and
// shows what the MIDI library and the simulation cost by themselves.

#include "AtmelX.h"
#include "BuiltInFirmware.h"
#include "winmm_sim/Devices.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

bool TimeTransfer(winmm_sim::Delivery delivery, const char *title) {
  using namespace winmm_sim;
  Reset(delivery);
  AddInputPort("Glidedeck Update Mode");
  AddOutputPort("Glidedeck Update Mode");
  AttachBootLoader(0, 0);

  AtmelX engine;
  if (!engine.FindUpdateModeSurface()) {
    std::printf("%s: the simulated boot loader was not found\n", title);
    return false;
  }
  const std::size_t before = BootLoader(0).received;
  const auto start = std::chrono::steady_clock::now();
  const bool delivered = engine.DownloadFirmware();
  const std::chrono::duration<double> took =
      std::chrono::steady_clock::now() - start;
  engine.LeaveUpdateMode();

  const BootLoaderState bootLoader = BootLoader(0);
  const std::size_t messages =
      bootLoader.received - before - 1; // without the leave command
  const bool flashed =
      std::equal(kBuiltInFirmware, kBuiltInFirmware + kBuiltInFirmwareSize,
                 bootLoader.flash.begin());
  const double pauses =
      kBuiltInFirmwareSize / 128 * AtmelX::kPagePauseMs / 1000.0;
  std::printf("%s: %s, flash %s; %zu acknowledged messages in %.3f s; fixed "
              "pauses %.1f s; ratio %.3f; %.3f ms "
              "per round trip\n",
              title, delivered ? "delivered" : "FAILED",
              flashed ? "matches" : "DIFFERS", messages, took.count(), pauses,
              took.count() / pauses,
              (took.count() - pauses) * 1000.0 / static_cast<double>(messages));
  Reset();
  return delivered && flashed;
}

} // namespace

int main() {
  const bool threaded = TimeTransfer(winmm_sim::Delivery::Threaded,
                                     "callbacks on the driver thread");
  const bool synchronous = TimeTransfer(winmm_sim::Delivery::Synchronous,
                                        "callbacks on the sending thread");
  return threaded && synchronous ? 0 : 1;
}
