// The idle call sends the mode message 91 00 64 when more than 1000 ms have
// passed since it last did, on the test's clock, right across the tick
// count's wrap.

#include <cstdint>
#include <vector>

#include "device_fixture.h"

namespace {

using namespace steinberg_test;

using GlidedeckIdle = GlidedeckDevice;

struct IdleCall {
  std::uint32_t at;
  bool sends;
};

struct IdleCase {
  const char* label;
  std::vector<IdleCall> calls;
};

TEST_F(GlidedeckIdle, ModeMessageAtMostOncePerSecondAcrossTheWrap) {
  const IdleCase cases[] = {
      {"calls 600 ms apart send once",
       {{10000, true}, {10600, false}, {11000, false}, {11001, true}}},
      {"the first second after start sends nothing", {{500, false}, {1000, false}, {1001, true}}},
      {"just before the wrap: no flood",
       {{0xFFFFFE00u, true},
        {0xFFFFFE10u, false},
        {0xFFFFFFFFu, false},
        {0x100, false},
        {0x1E8, false},
        {0x1E9, true}}},
      {"just after the wrap: not silent", {{0xFFFFF000u, true}, {0x100, true}}},
  };
  for (const IdleCase& c : cases) {
    SCOPED_TRACE(c.label);
    restart(c.calls.front().at);
    for (const IdleCall& call : c.calls) {
      SCOPED_TRACE(testing::Message() << "at 0x" << std::hex << call.at);
      at(call.at);
      idle();
      EXPECT_EQ(taken(), call.sends ? Calls{modeMessage()} : Calls{});
    }
  }
}

}  // namespace
