/*
 * Computes the time one step away from a given time. StepHostTime picks the rule by the step's
 * format and changes only its own copy of the time. The number formats add or subtract with 0 as
 * the floor, and the integer ones also stop at the top of their type; bars have separate rules for
 * each direction.
 */
#include "transport/TimeStep.h"

#include <algorithm>
#include <limits>

namespace {

// A tick step stops at 0 and at the top of the signed 16-bit range rather
// than wrapping; ticks are not carried into beats.
const int kMaxTick = std::numeric_limits<int16_t>::max();
const int64_t kFirstMeasure = 1;
const int16_t kFirstBeat = 1;

int64_t MoveInt64(int64_t now, int64_t step, bool backward)
{
    int64_t moved;
    // On overflow moved holds the wrapped result, so the step's sign picks the end that was
    // passed: the largest int64 plus 1 stays the largest int64.
    const bool overflow =
        backward ? __builtin_sub_overflow(now, step, &moved) : __builtin_add_overflow(now, step, &moved);
    if (overflow)
        moved = (backward ? step > 0 : step < 0) ? std::numeric_limits<int64_t>::min()
                                                 : std::numeric_limits<int64_t>::max();
    return std::max<int64_t>(moved, 0);
}

int32_t MoveInt32(int32_t now, int32_t step, bool backward)
{
    // Widened first, so that 2147483647 + 1 is clamped back to 2147483647 instead of overflowing.
    const int64_t moved = backward ? int64_t{now} - step : int64_t{now} + step;
    return static_cast<int32_t>(std::clamp<int64_t>(moved, 0, std::numeric_limits<int32_t>::max()));
}

void MoveBarsForward(HostTime& now, const HostTime& step)
{
    // A step of one measure takes 3:4:120 to 4:1:0; the tick is cleared at the end because the
    // step has none.
    if (step.mbt.measure != 0) {
        now.mbt.measure += step.mbt.measure;
        now.mbt.beat = kFirstBeat;
    }
    if (step.mbt.beat != 0)
        now.mbt.beat = static_cast<uint16_t>(now.mbt.beat + step.mbt.beat);
    if (step.mbt.tick != 0)
        now.mbt.tick = static_cast<uint16_t>(std::min(now.mbt.tick + step.mbt.tick, kMaxTick));
    else
        now.mbt.tick = 0;
}

void MoveBarsBack(HostTime& now, const HostTime& step)
{
    if (step.mbt.measure != 0) {
        // Away from a measure's start the step only goes back to that start.
        int64_t measure = now.mbt.measure;
        // A step of one measure takes 3:2:50 to 3:1:0, and the next one to 2:1:0. The signed copy
        // lets measure 1 minus 2 reach -1, which the floor below raises to 1.
        if (now.mbt.beat == kFirstBeat && now.mbt.tick == 0)
            measure -= step.mbt.measure;
        now.mbt.measure = static_cast<uint32_t>(std::max(measure, kFirstMeasure));
        now.mbt.beat = kFirstBeat;
    }
    if (step.mbt.beat != 0) {
        // Away from a beat's start the step only goes back to that start.
        if (now.mbt.tick == 0)
            now.mbt.beat = static_cast<uint16_t>(now.mbt.beat - step.mbt.beat);
        // Compared as signed: beat 1 minus 2 is stored as 65535, reads as -1 and becomes 1.
        if (now.mbt.measure == kFirstMeasure)
            now.mbt.beat = static_cast<uint16_t>(std::max(static_cast<int16_t>(now.mbt.beat), kFirstBeat));
    }
    if (step.mbt.tick != 0)
        now.mbt.tick = static_cast<uint16_t>(std::max(now.mbt.tick - step.mbt.tick, 0));
    else
        now.mbt.tick = 0;
}

}  // namespace

HostTime StepHostTime(HostTime now, const HostTime& step, bool backward)
{
    switch (step.format) {
    case kTimeFormatDouble: {
        const double moved = backward ? now.asDouble - step.asDouble : now.asDouble + step.asDouble;
        now.asDouble = moved < 0.0 ? 0.0 : moved;
        break;
    }
    case kTimeFormatInt64:
    case kTimeFormatInt64Alt: now.asInt64 = MoveInt64(now.asInt64, step.asInt64, backward); break;
    case kTimeFormatInt32: now.asInt32 = MoveInt32(now.asInt32, step.asInt32, backward); break;
    case kTimeFormatFrames: now.frames.value = MoveInt32(now.frames.value, step.frames.value, backward); break;
    case kTimeFormatMeasureBeatTick:
        if (backward)
            MoveBarsBack(now, step);
        else
            MoveBarsForward(now, step);
        break;
    default: break;
    }
    return now;
}
