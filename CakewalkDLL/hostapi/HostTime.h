#pragma once
// The 16-byte time value exchanged with the host's transport interface.
// The caller sets the format before asking the host for a time; the host fills
// the value in that format.
#include <cstdint>

// Formats of the value. Its units are the host's.
enum HostTimeFormat : uint32_t {
    kTimeFormatDouble = 1,           // asDouble
    kTimeFormatInt64 = 2,            // asInt64
    kTimeFormatInt32 = 3,            // asInt32
    kTimeFormatInt64Alt = 4,         // asInt64, a second 64-bit format of the host's
    kTimeFormatMeasureBeatTick = 5,  // mbt
    kTimeFormatFrames = 6,           // frames.value
};

#pragma pack(push, 4)
struct HostTime {
    uint32_t format;  // 1 double, 2 int64, 3 int32, 4 int64, 5 measure:beat:tick, 6 int32 at +12
    uint32_t unused;
    union {
        double asDouble;  // format 1
        int64_t asInt64;  // formats 2 and 4
        int32_t asInt32;  // format 3
        struct {
            uint32_t measure;  // format 5
            uint16_t beat;
            uint16_t tick;
        } mbt;
        struct {
            uint32_t hostOwned;  // format 6 leaves these bytes as the host wrote them
            int32_t value;
        } frames;
    };
};
#pragma pack(pop)
static_assert(sizeof(HostTime) == 16, "the host exchanges 16 bytes");
