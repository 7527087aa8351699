#pragma once
// Host values of continuous controls are positions from 0 to 1. A value a hair
// outside (or not a number) must not become a value beyond a message's range.

// The position brought into 0..1; NaN counts as 0.
inline float ClampToUnit(float position)
{
    if (!(position >= 0.0f))
        return 0.0f;
    return position > 1.0f ? 1.0f : position;
}
