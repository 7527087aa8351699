#include "strip/GDFaderParam.h"

#include "GlidedeckMessages.h"

namespace {

// The fader's two segments meet at the knee: device position 95/127 against
// host value 101/127. Below it the host value grows faster than the fader,
// above it slower, so the upper part of the fader's travel is finer. Single
// precision throughout, in the order written: the motor positions come out
// exactly as the surface expects them.
constexpr float kDeviceKnee = 95.0f / 127.0f;
constexpr float kHostKnee = 101.0f / 127.0f;
constexpr float kDeviceAboveKnee = 32.0f / 127.0f;
constexpr float kHostAboveKnee = 26.0f / 127.0f;

}  // namespace

float CGDFaderParam::TaperToHost(float position)
{
    if (position > kDeviceKnee)
        return (position - kDeviceKnee) * kHostAboveKnee / kDeviceAboveKnee + kHostKnee;
    return position * kHostKnee / kDeviceKnee;
}

float CGDFaderParam::TaperFromHost(float hostValue)
{
    float position;
    if (hostValue > kHostKnee)
        position = (hostValue - kHostKnee) * kDeviceAboveKnee / kHostAboveKnee + kDeviceKnee;
    else
        position = hostValue * kDeviceKnee / kHostKnee;
    return position * Glidedeck::kMotorScale;
}
