/*
 * Turns the raw value of a recognised MIDI message into the listener's stored current value and
 * passes it on. OnMidiMsg runs ComputeValue, which works by the value mode and may drop the input,
 * then Deliver, which picks the virtual calls by value type. SyncFromHost goes the other way: it
 * writes the host's position into the same current value and arms soft pickup. The accelerated
 * mode's timing is one state shared by all listeners.
 */
#include "midi/MidiMsgListener.h"

#include <algorithm>

#include "midi/AcceleratedTiming.h"
#include "midi/MidiMsg.h"
#include "midi/UnitRange.h"
#include "surface/DeviceLayer.h"
#include "timer/Clock.h"

namespace {

AcceleratedTiming g_acceleratedTiming;

// A turn back within this time of the last step the other way is taken as
// the encoder's jitter and ignored.
const DWORD kReversalGuardMs = 50;

// The accelerated mode's step by the time since the last step the same way:
// the first row whose time is not reached yet; 1 when all are.
struct Acceleration {
    DWORD withinMs;
    int step;
};
const Acceleration kAccelerations[] = {{10, 4}, {20, 2}};
const int kUnacceleratedStep = 1;

// Both helpers expect a maximum one below a power of two: 127 gives the sign bit 64 and the
// magnitude bits 63.
DWORD SignBit(DWORD maximum) { return (maximum >> 1) + 1; }
DWORD MagnitudeBits(DWORD maximum) { return maximum >> 1; }

}  // namespace

AcceleratedTiming& ProcessAcceleratedTiming() { return g_acceleratedTiming; }

CMidiMsgListener::CMidiMsgListener(int mode) : m_mode(mode) {}

// Deliver stops when a setter fails, so a class has to override SetFloat or SetBool, whichever its
// value type leads to, for OnMsgValue to follow it.
HRESULT CMidiMsgListener::OnMsgValue(CMidiMsg*, int) { return E_NOTIMPL; }
HRESULT CMidiMsgListener::SetBool(CMidiMsg*, BOOL) { return E_NOTIMPL; }
HRESULT CMidiMsgListener::SetFloat(CMidiMsg*, float) { return E_NOTIMPL; }
int CMidiMsgListener::GetValueType() { return kFloatValue; }
int CMidiMsgListener::GetValueMin() { return 0; }
int CMidiMsgListener::GetValueMax() { return 127; }

void CMidiMsgListener::SetMode(int mode) { m_mode = mode; }
void CMidiMsgListener::AddStep(DWORD inputValue, int step) { m_steps.emplace(inputValue, step); }

void CMidiMsgListener::SetOnOffValues(DWORD onValue, DWORD offValue)
{
    m_onValue = onValue;
    m_offValue = offValue;
}

void CMidiMsgListener::SetToggleValue(DWORD value) { m_toggleValue = value; }
void CMidiMsgListener::SetSoftPickup(BOOL on) { m_softPickup = on; }
void CMidiMsgListener::SetCurrentValue(int value) { m_currentValue = value; }

int CMidiMsgListener::SyncFromBool(BOOL on)
{
    m_currentValue = on ? 1 : 0;
    return m_currentValue;
}

HRESULT CMidiMsgListener::OnMidiMsg(CMidiMsg* msg, DWORD value, DWORD maximum)
{
    if (!ComputeValue(value, maximum))
        return S_FALSE;
    return Deliver(msg, maximum);
}

bool CMidiMsgListener::ComputeValue(DWORD v, DWORD maximum)
{
    const int current = m_currentValue;
    switch (m_mode) {
    case kAbsolute: {
        // With a current value of 64 and a held input at 40, 50 is held too, while 70 is taken
        // because it crosses 64. The very first input is held even at 64, since there is no
        // earlier position to compare with.
        if (m_softPickup && m_pickupPending) {
            const DWORD last = m_lastPosition;
            const DWORD c = static_cast<DWORD>(current);
            // Held back until the control meets the current value or
            // crosses it since the last input.
            if (last == kNoPosition || (v < c && last < c) || (v > c && last > c)) {
                m_lastPosition = v;
                return false;
            }
            m_pickupPending = FALSE;
        }
        m_currentValue = static_cast<int>(v);
        return true;
    }
    case kStepTable: {
        const auto found = m_steps.find(v);
        // A value without an entry leaves the current value alone, yet it is still delivered.
        if (found != m_steps.end())
            m_currentValue = Clamp(static_cast<long long>(current) + found->second);
        return true;
    }
    case kSignMagnitude: {
        // With a maximum of 127, 67 steps up by 3 and 3 steps down by 3.
        long long step = v & MagnitudeBits(maximum);
        if ((v & SignBit(maximum)) == 0)
            step = -step;
        m_currentValue = Clamp(current + step);
        return true;
    }
    case kTwosComplement: {
        long long step = v & MagnitudeBits(maximum);
        // With a maximum of 127, 127 gives 127 - 127 - 1 = -1 and 64 gives -64. The value is
        // widened first because the unsigned subtraction would wrap.
        if (v & SignBit(maximum))
            step = static_cast<long long>(v) - maximum - 1;
        m_currentValue = Clamp(current + step);
        return true;
    }
    case kAccelerated:
        // Only the sign bit of the input counts; the step size comes from timing alone.
        m_currentValue = Clamp(static_cast<long long>(current) + AcceleratedStep((v & SignBit(maximum)) != 0));
        return true;
    case kToggle:
        if (v != m_toggleValue)
            return false;
        m_currentValue = current == 0 ? 1 : 0;
        return true;
    case kOnOff:
        if (v == m_onValue)
            m_currentValue = 1;
        else if (v == m_offValue)
            m_currentValue = 0;
        else
            return false;
        return true;
    default: return false;  // no such mode: nothing to compute
    }
}

int CMidiMsgListener::AcceleratedStep(bool down)
{
    const DWORD now = CClock::GetTickCount();
    AcceleratedTiming& timing = g_acceleratedTiming;
    const int opposite = down ? AcceleratedTiming::kUp : AcceleratedTiming::kDown;
    // directionChangeTime is renewed by every accepted step, so the guard counts from the last
    // one. An ignored step returns before any time is stored and cannot prolong the guard. The
    // unsigned difference stays right when the tick count wraps.
    if (timing.lastDirection == opposite && now - timing.directionChangeTime < kReversalGuardMs)
        return 0;
    timing.lastDirection = down ? AcceleratedTiming::kDown : AcceleratedTiming::kUp;
    timing.directionChangeTime = now;
    std::atomic<DWORD>& lastStep = down ? timing.lastDownTime : timing.lastUpTime;
    const DWORD since = now - lastStep;
    lastStep = now;
    int size = kUnacceleratedStep;
    // The rows have to stay in ascending time, since the first match ends the search: 7 ms gives
    // 4, 15 ms gives 2, and 20 ms falls through to 1.
    for (const Acceleration& row : kAccelerations) {
        if (since < row.withinMs) {
            size = row.step;
            break;
        }
    }
    return down ? -size : size;
}

int CMidiMsgListener::Clamp(long long value)
{
    const long long low = GetValueMin();
    const long long high = GetValueMax();
    return static_cast<int>(std::min(high, std::max(value, low)));
}

bool CMidiMsgListener::IsRelativeMode() const
{
    return m_mode == kStepTable || m_mode == kSignMagnitude || m_mode == kTwosComplement;
}

float CMidiMsgListener::RangePosition()
{
    const int low = GetValueMin();
    const int high = GetValueMax();
    // An empty range would divide by zero.
    if (high <= low)
        return 0.0f;
    return static_cast<float>(m_currentValue - low) / static_cast<float>(high - low);
}

HRESULT CMidiMsgListener::Deliver(CMidiMsg* msg, DWORD maximum)
{
    const int current = m_currentValue;
    const int type = GetValueType();
    if (type == kBoolValue) {
        const HRESULT hr = SetBool(msg, current != 0);
        if (FAILED(hr))
            return hr;
        return OnMsgValue(msg, current);
    }
    if (type != kFloatValue)
        return OnMsgValue(msg, current);

    float position;
    if (IsRelativeMode()) {
        // Stepped controls drive the host value only while the device says
        // so; otherwise they hand over the step count alone.
        if (!IsAutomationEnabled())
            return OnMsgValue(msg, current);
        position = RangePosition();
    } else if (m_mode == kAccelerated) {
        position = RangePosition();
    } else {
        // A message without a value range (text) would divide by zero.
        position = maximum ? static_cast<float>(current) / static_cast<float>(maximum) : 0.0f;
    }
    const HRESULT hr = SetFloat(msg, position);
    if (FAILED(hr))
        return hr;
    return OnMsgValue(msg, current);
}

void CMidiMsgListener::SyncFromHost(float position, CMidiMsg* msg)
{
    position = ClampToUnit(position);
    // Without a pending pickup the current value stands for the control's position, so it is saved
    // before the host's value replaces it. While one is pending, the position of the last held
    // input must stay.
    if (!m_pickupPending)
        m_lastPosition = static_cast<DWORD>(static_cast<int>(m_currentValue));
    if (msg) {
        const bool relative = IsRelativeMode();
        // A relative mode without automation fits neither branch, so its step count is kept.
        if ((relative && IsAutomationEnabled()) || m_mode == kAccelerated) {
            const int low = GetValueMin();
            const float scaled = position * static_cast<float>(GetValueMax() - low);
            m_currentValue = low + static_cast<int>(static_cast<double>(scaled) + 0.5);
        } else if (!relative) {
            const float scaled = position * static_cast<float>(msg->GetMaxValue());
            m_currentValue = static_cast<int>(static_cast<double>(scaled) + 0.5);
        }
    }
    // A control at 40 and a host value of 100 arm the pickup; absolute inputs are then held until
    // they reach or pass 100.
    if (m_lastPosition != static_cast<DWORD>(static_cast<int>(m_currentValue)))
        m_pickupPending = TRUE;
}
