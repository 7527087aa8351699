/*
 * Follows the parameter selected on each port and channel, and reports the full 14-bit value after
 * each data entry, increment or decrement that takes effect. Data that arrives before any
 * selection is ignored.
 */
#include "midi/NrpnContext.h"

#include "midi/MidiControllers.h"

namespace {

// An increment stops below the largest 14-bit value.
constexpr DWORD kIncrementLimit = 16383;

}  // namespace

void CNrpnContext::OnControlChange(DWORD message, DWORD port)
{
    const DWORD status = message & 0xFF;
    if ((status & 0xF0) != 0xB0 || port >= kPortCount)
        return;
    const DWORD channel = status & 0x0F;
    const DWORD controller = (message >> 8) & 0x7F;
    const DWORD v = (message >> 16) & 0x7F;
    Slot& slot = m_slots[port * kChannelCount + channel];
    // Cleared on each controller message, so an unrelated controller does not report the previous
    // change again.
    slot.complete = 0;

    auto setValue = [&slot](DWORD value) {
        slot.valueMsb = (value >> 7) & 0x7F;
        slot.valueLsb = value & 0x7F;
    };
    const DWORD value = (slot.valueMsb << 7) + slot.valueLsb;

    switch (controller) {
    case kNrpnNumberMsb:
    case kRpnNumberMsb:
        slot.mode = controller == kNrpnNumberMsb ? kNrpnParam : kRpnParam;
        slot.numberMsb = v;
        // The low part has to follow the high part, which clears it: 99 with 1, then 98 with 8,
        // selects 128 + 8 = 136.
        slot.numberLsb = 0;
        setValue(0);
        break;
    case kNrpnNumberLsb:
    case kRpnNumberLsb: {
        const DWORD mode = controller == kNrpnNumberLsb ? kNrpnParam : kRpnParam;
        if (slot.mode != mode) {
            slot.mode = mode;
            slot.numberMsb = 0;
        }
        slot.numberLsb = v;
        setValue(0);
        break;
    }
    case kDataEntryMsb:
        if (slot.mode == kNoParam)
            break;
        // The high part is reported at once with a low part of 0: 6 with 2 reports 256, and 38
        // with 5 then reports 261.
        slot.valueLsb = 0;
        slot.valueMsb = v;
        slot.complete = 1;
        break;
    case kDataEntryLsb:
        if (slot.mode == kNoParam)
            break;
        slot.valueLsb = v;
        slot.complete = 1;
        break;
    case kDataIncrement:
        if (slot.mode == kNoParam || value + 1 >= kIncrementLimit)
            break;
        setValue(value + 1);
        slot.complete = 1;
        break;
    case kDataDecrement:
        // The value is unsigned, so a decrement at 0 would wrap.
        if (slot.mode == kNoParam || value < 1)
            break;
        setValue(value - 1);
        slot.complete = 1;
        break;
    default: break;
    }

    if (slot.complete != 0) {
        OnParamComplete(static_cast<int>(slot.mode), (slot.numberMsb << 7) + slot.numberLsb, channel,
                        (slot.valueMsb << 7) + slot.valueLsb, port);
    }
}
