/*
 * Switches the meter mode state between its two values. Items and mode values run in opposite
 * order, so both drawing and choosing go through MeterModeOf.
 */
#include "query/GDMeterMode.h"

#include <cstring>

#include "surface/SurfaceStates.h"

namespace {

// Item 0 shows the meter (meter mode 1), item 1 a parameter (meter mode 0).
enum Item : int { kMeter, kParameter, kItemCount };
const char* const kLabels[kItemCount] = {"Metr ", "Pram "};

constexpr int kMeterShown = 1;
constexpr int kParameterShown = 0;

bool IsModeItem(int item) { return item >= 0 && item < kItemCount; }
int MeterModeOf(int item) { return item == kMeter ? kMeterShown : kParameterShown; }

}  // namespace

CGDMeterMode::CGDMeterMode(CControlSurface* surface, CCritSec& drawLock) : CGDQuery(Query::kMeter, surface, drawLock) {}

int CGDMeterMode::GetChoiceCount() { return kItemCount; }

int CGDMeterMode::GetChoiceState(int item)
{
    if (!IsModeItem(item))
        return kChoiceUnavailable;
    // Compares mode values, not item numbers: mode 1 makes item 0 current and mode 0 makes item 1
    // current. With another stored value neither item is current.
    return GetStateValue(DeviceState::kMeterMode) == MeterModeOf(item) ? kChoiceCurrent : kChoiceAvailable;
}

void CGDMeterMode::GetChoiceLabel(int item, char* label)
{
    std::memcpy(label, IsModeItem(item) ? kLabels[item] : kBlankLabel, kLabelWidth);
}

HRESULT CGDMeterMode::SelectChoice(int item)
{
    if (IsModeItem(item))
        RequestState(DeviceState::kMeterMode, MeterModeOf(item));
    return S_OK;
}

// Overridden only to answer S_OK instead of the base's S_FALSE; the base does not use the result.
HRESULT CGDMeterMode::OnQueryActive(BOOL) { return S_OK; }
