// ISurfaceParamMapping: the host asks for and moves the surface's bank through
// the container states of state group 0.
#include "state/ContainerStates.h"
#include "state/StateMgr.h"
#include "surface/ControlSurface.h"

namespace {

// The state group whose container the host sees.
const WORD kMappedGroup = 0;

}  // namespace

HRESULT CControlSurface::GetBankRangeCount(DWORD* count)
{
    if (!count)
        return E_POINTER;
    // Mains have no bank.
    const DWORD type = GetHostStripType(kMappedGroup);
    *count = (type == kHostStripTracks || type == kHostStripBuses) ? 1 : 0;
    return S_OK;
}

HRESULT CControlSurface::GetBankRange(DWORD index, DWORD* first, DWORD* last, DWORD* stripType)
{
    if (index != 0)
        return E_FAIL;
    if (!first || !last || !stripType)
        return E_POINTER;
    *stripType = GetHostStripType(kMappedGroup);
    *first = *last = static_cast<DWORD>(GetBankOffset(kMappedGroup));
    return S_OK;
}

HRESULT CControlSurface::SetBankRange(DWORD first, DWORD stripType)
{
    IHostSurfaceFocus* focus = nullptr;
    GetHostSurfaceFocus(&focus);
    if (!focus)
        return E_UNEXPECTED;
    focus->Release();
    if (!m_pStateMgr)
        return E_UNEXPECTED;

    const DWORD currentType = GetHostStripType(kMappedGroup);
    const DWORD currentOffset = static_cast<DWORD>(GetBankOffset(kMappedGroup));
    if (currentOffset == first && currentType == stripType)
        return S_OK;
    Container container;
    if (stripType == kHostStripTracks)
        container = kTracksContainer;
    else if (stripType == kHostStripBuses)
        container = kBusesContainer;
    else
        return S_OK;  // mains have no bank to move
    // Requested, not applied: the changes take effect at the next flush.
    if (currentType != stripType)
        m_pStateMgr->SetState(StateId(kMappedGroup, kContainerState), container);
    if (currentOffset != first)
        m_pStateMgr->SetState(StateId(kMappedGroup, BankOffsetState(container)), static_cast<int>(first));
    return S_OK;
}

HRESULT CControlSurface::GetMappingValue(DWORD* value)
{
    if (!value)
        return E_POINTER;
    *value = 0;
    return S_OK;
}

HRESULT CControlSurface::UnsupportedMapping() { return E_NOTIMPL; }
HRESULT CControlSurface::IgnoredMapping() { return S_OK; }
