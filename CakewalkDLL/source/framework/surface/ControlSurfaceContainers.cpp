// The container accessors: what the container states of a state group say
// about the strips the surface shows.
#include "state/ContainerStates.h"
#include "state/StateMgr.h"
#include "state/StateShifter.h"
#include "surface/ControlSurface.h"

// Takes two lookups: the group's container state tells which container is shown, then stateOf
// picks that container's own state in the same group, whose value is returned. A missing manager,
// a missing state or a value that is no container gives -1.
int CControlSurface::GetContainerState(WORD group, WORD (*stateOf)(Container))
{
    if (!m_pStateMgr)
        return -1;
    CStateShifter* container = m_pStateMgr->FindState(StateId(group, kContainerState));
    if (!container)
        return -1;
    const int value = container->GetValue();
    if (!IsContainer(value))
        return -1;
    CStateShifter* state = m_pStateMgr->FindState(StateId(group, stateOf(static_cast<Container>(value))));
    return state ? state->GetValue() : -1;
}

// Without a manager or a container state the answer is tracks, not the -1 of the other accessors.
DWORD CControlSurface::GetHostStripType(WORD group)
{
    if (!m_pStateMgr)
        return kHostStripTracks;
    CStateShifter* container = m_pStateMgr->FindState(StateId(group, kContainerState));
    return container ? HostStripTypeOf(container->GetValue()) : kHostStripTracks;
}

int CControlSurface::GetBankOffset(WORD group) { return GetContainerState(group, &BankOffsetState); }

int CControlSurface::GetSelectedStrip(WORD group) { return GetContainerState(group, &SelectedStripState); }
