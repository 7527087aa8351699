/*
 * Routes tickCount through one process-wide function pointer, which starts at the system's count
 * and which setTickSource never leaves null.
 */
#include "tick_count.h"

#include <windows.h>

namespace Steinberg {
namespace {

uint32 systemTickCount() { return static_cast<uint32>(GetTickCount()); }

TickSource gTickSource = &systemTickCount;

}  // namespace

uint32 tickCount() { return gTickSource(); }

void setTickSource(TickSource source) {
  gTickSource = source != nullptr ? source : &systemTickCount;
}

}  // namespace Steinberg
