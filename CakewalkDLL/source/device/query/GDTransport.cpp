/*
 * Turns presses into host transport calls: flags for record, write and loop, and time marks for
 * the punch and loop points. It keeps no state of its own; the loop flag is read from the host
 * both for the label and for the choice. The host's transport is fetched for each use, and a
 * choice ends early with the fetch's result when there is none.
 */
#include "query/GDTransport.h"

#include <cstring>

#include "GlidedeckProtocol.h"
#include "HostTransportIds.h"
#include "query/QueryHostTime.h"
#include "surface/ControlSurface.h"
#include "surface/HostRef.h"
#include "surface/SurfaceStates.h"

namespace {

// The order is the order of the positions. kLoop comes after the items with fixed labels because
// its value, 7, also sizes kLabels.
enum Item : int { kRecord, kWrite, kPunchIn, kPunchOut, kLoopIn, kLoopOut, kBlank, kLoop, kItemCount };

// The label of each item but the loop's, which follows the host.
const char* const kLabels[kLoop] = {"Rec  ", "Writ ", "PchI ", "PchO ", "Lp I ", "Lp O ", CGDQuery::kBlankLabel};

// The time mark that each of the four point items sets.
DWORD TimeMarkOf(int item)
{
    switch (item) {
    case kPunchIn: return kTimeMarkPunchIn;
    case kPunchOut: return kTimeMarkPunchOut;
    case kLoopIn: return kTimeMarkLoopStart;
    // Stands for kLoopOut: SelectChoice passes only the four point items.
    default: return kTimeMarkLoopEnd;
    }
}

}  // namespace

CGDTransport::CGDTransport(CControlSurface* surface, CCritSec& drawLock)
    : CGDQuery(Query::kTransport, surface, drawLock)
{
}

int CGDTransport::GetChoiceCount() { return kItemCount; }

int CGDTransport::GetChoiceState(int item)
{
    return item >= 0 && item < kItemCount ? kChoiceAvailable : kChoiceUnavailable;
}

void CGDTransport::GetChoiceLabel(int item, char* label)
{
    const char* text = kBlankLabel;
    // The label names what a press will do, not the present state: with the loop on it reads "NoLp
    // ".
    if (item == kLoop)
        text = IsLoopOn() ? "NoLp " : "Loop ";
    else if (item >= 0 && item < kLoop)
        text = kLabels[item];
    std::memcpy(label, text, kLabelWidth);
}

HRESULT CGDTransport::SelectChoice(int item)
{
    CHostRef<IHostTransport> transport(GetSurface(), &CControlSurface::GetHostTransport);
    if (!transport)
        return transport.Result();
    switch (item) {
    case kRecord: return transport->SetTransportFlag(kTransportFlagRecord, TRUE);
    case kWrite: return transport->SetTransportFlag(kTransportFlagWrite, TRUE);
    case kPunchIn:
    case kPunchOut:
    case kLoopIn:
    case kLoopOut: {
        HostTime now = ReadCurrentTime(transport.Get());
        return transport->SetTimeMark(TimeMarkOf(item), &now);
    }
    // The flag is read again at the press, so the toggle follows the host even if the label is out
    // of date. An unreadable flag counts as off, so the loop is then switched on.
    case kLoop: return transport->SetTransportFlag(kTransportFlagLoop, IsLoopOn() ? FALSE : TRUE);
    default: return S_OK;
    }
}

HRESULT CGDTransport::OnQueryActive(BOOL active)
{
    HoldTransportWhileShown(active);
    namespace Indicator = Glidedeck::QueryIndicatorPort;
    GetQueryZoneIndicator().SendValue(active ? Indicator::kTransportQueryOn : Indicator::kTransportQueryOff);
    return S_OK;
}

bool CGDTransport::IsLoopOn()
{
    CHostRef<IHostTransport> transport(GetSurface(), &CControlSurface::GetHostTransport);
    BOOL loop = FALSE;
    // The order matters: the host is asked only when there is a transport, and its answer counts
    // only when the call succeeded.
    return transport && SUCCEEDED(transport->GetTransportFlag(kTransportFlagLoop, &loop)) && loop;
}
