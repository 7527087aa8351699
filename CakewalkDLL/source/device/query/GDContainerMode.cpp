/*
 * Lets the user pick the container by writing the item number straight into the container state,
 * so label order and state values must stay in step. The state is read back for each draw, which
 * marks the matching item. The extra subscription makes the base redraw when the container changes
 * while the query is shown.
 */
#include "query/GDContainerMode.h"

#include <cstring>

#include "GlidedeckProtocol.h"
#include "surface/SurfaceStates.h"

namespace {

// One item per container, in the container state's order.
const char* const kLabels[] = {" Tks ", " Bus ", " Mns "};
constexpr int kItemCount = sizeof(kLabels) / sizeof(kLabels[0]);
// Replaces the first character of the container in force.
constexpr char kCurrentMark = '*';

}  // namespace

CGDContainerMode::CGDContainerMode(CControlSurface* surface, CCritSec& drawLock)
    : CGDQuery(Query::kContainer, surface, drawLock)
{
    Subscribe(DeviceState::kContainer);
}

int CGDContainerMode::GetChoiceCount() { return kItemCount; }

// The base asks about all eight positions, so items 3 to 7 do arrive here and must not index
// kLabels.
bool CGDContainerMode::IsContainerItem(int item) const { return item >= 0 && item < kItemCount; }

int CGDContainerMode::GetChoiceState(int item)
{
    if (!IsContainerItem(item))
        return kChoiceUnavailable;
    return item == GetStateValue(DeviceState::kContainer) ? kChoiceCurrent : kChoiceAvailable;
}

void CGDContainerMode::GetChoiceLabel(int item, char* label)
{
    std::memcpy(label, IsContainerItem(item) ? kLabels[item] : kBlankLabel, kLabelWidth);
    // The labels start with a blank that the mark can take: with container 1, " Bus " becomes
    // "*Bus ".
    if (GetChoiceState(item) == kChoiceCurrent)
        label[0] = kCurrentMark;
}

HRESULT CGDContainerMode::SelectChoice(int item)
{
    if (IsContainerItem(item))
        RequestState(DeviceState::kContainer, item);
    return S_OK;
}

HRESULT CGDContainerMode::OnQueryActive(BOOL active)
{
    HoldTransportWhileShown(active);
    namespace Indicator = Glidedeck::QueryIndicatorPort;
    // Sent on every change of a followed state, not only on showing and hiding, so the same value
    // may go out repeatedly.
    GetShiftZoneIndicator().SendValue(active ? Indicator::kContainerQueryOn : Indicator::kContainerQueryOff);
    return S_OK;
}
