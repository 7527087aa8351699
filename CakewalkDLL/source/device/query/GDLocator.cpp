/*
 * Keeps four times in memory and offers a store and a recall item for each. A store reads the
 * host's current time into its locator and sets the flag that makes the matching recall item
 * available; a recall hands the kept time back to the host as its current time. The eight items
 * fill the eight positions exactly, so the base never pages and item and position are the same
 * number.
 */
#include "query/GDLocator.h"

#include <cstring>

#include "GlidedeckProtocol.h"
#include "HostTransportIds.h"
#include "query/QueryHostTime.h"
#include "surface/ControlSurface.h"
#include "surface/HostRef.h"
#include "surface/SurfaceStates.h"

namespace {

// Items 0 to 3 store locators 1 to 4; items 4 to 7 go to them.
constexpr int kFirstStore = 0;
constexpr int kFirstRecall = CGDLocator::kLocatorCount;
constexpr int kItemCount = 2 * CGDLocator::kLocatorCount;

const char* const kLabels[kItemCount] = {"StL1 ", "StL2 ", "StL3 ", "StL4 ", "GoL1 ", "GoL2 ", "GoL3 ", "GoL4 "};

bool IsStoreItem(int item) { return item >= kFirstStore && item < kFirstRecall; }
bool IsRecallItem(int item) { return item >= kFirstRecall && item < kItemCount; }

}  // namespace

CGDLocator::CGDLocator(CControlSurface* surface, CCritSec& drawLock) : CGDQuery(Query::kLocator, surface, drawLock) {}

int CGDLocator::GetChoiceCount() { return kItemCount; }

int CGDLocator::GetChoiceState(int item)
{
    if (IsStoreItem(item))
        return kChoiceAvailable;
    // Item 6, labelled "GoL3 ", asks about locator 6 - 4 = 2. Until that one is stored, the base
    // refuses the press and SelectChoice is not reached.
    if (IsRecallItem(item))
        return IsStored(item - kFirstRecall) ? kChoiceAvailable : kChoiceUnavailable;
    return kChoiceUnavailable;
}

void CGDLocator::GetChoiceLabel(int item, char* label)
{
    const bool known = IsStoreItem(item) || IsRecallItem(item);
    std::memcpy(label, known ? kLabels[item] : kBlankLabel, kLabelWidth);
}

HRESULT CGDLocator::SelectChoice(int item)
{
    if (!IsStoreItem(item) && !IsRecallItem(item))
        return S_OK;
    CHostRef<IHostTransport> transport(GetSurface(), &CControlSurface::GetHostTransport);
    if (!transport)
        return transport.Result();  // nothing stored, nothing moved
    if (IsStoreItem(item)) {
        const int locator = item - kFirstStore;
        m_stored[locator] = true;
        ReadCurrentTimeInto(transport.Get(), &m_locators[locator]);
        return S_OK;
    }
    HostTime& locator = m_locators[item - kFirstRecall];
    // Set again before the call, so the host gets the floating-point format whatever its earlier
    // answer left in this field.
    locator.format = kTimeFormatDouble;
    return transport->SetTimeMark(kTimeMarkNow, &locator);
}

HRESULT CGDLocator::OnQueryActive(BOOL active)
{
    HoldTransportWhileShown(active);
    namespace Indicator = Glidedeck::QueryIndicatorPort;
    GetQueryZoneIndicator().SendValue(active ? Indicator::kLocatorQueryOn : Indicator::kLocatorQueryOff);
    return S_OK;
}
