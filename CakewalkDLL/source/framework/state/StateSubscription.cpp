/*
 * Relays one state's value reports and change queries to an owner, adding the state's id.
 */
#include "state/StateSubscription.h"

#include "state/MultiStateListener.h"
#include "state/StateShifter.h"

CStateSubscription::CStateSubscription(CControlSurface* surface, CMultiStateListener* owner, DWORD stateId)
    : CStateListener(surface, stateId), m_pOwner(owner)
{
    // The owner is called from inside this constructor, so it must already be usable.
    if (CStateShifter* state = GetState())
        OnStateChange(state->GetValue());
}

HRESULT CStateSubscription::OnStateChange(int value)
{
    if (!m_pOwner)
        return E_UNEXPECTED;
    return m_pOwner->OnStateChange(GetStateId(), value);
}

BOOL CStateSubscription::CanChange() { return m_pOwner ? m_pOwner->CanChange(GetStateId()) : TRUE; }
