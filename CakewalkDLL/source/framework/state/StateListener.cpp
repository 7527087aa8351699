/*
 * Keeps a listener's pointer to its state and the state's own set of listeners in step, from
 * attaching to detaching.
 */
#include "state/StateListener.h"

#include "state/StateMgr.h"
#include "state/StateShifter.h"
#include "surface/ControlSurface.h"

namespace {

CStateShifter* FindStateOf(CControlSurface* surface, DWORD stateId)
{
    CStateMgr* states = surface ? surface->GetStateMgr() : nullptr;
    return states ? states->FindState(stateId) : nullptr;
}

}  // namespace

CStateListener::CStateListener(CControlSurface* surface, CStateShifter* state) : m_pSurface(surface)
{
    AttachState(state);
}

CStateListener::CStateListener(CControlSurface* surface, DWORD stateId) : m_pSurface(surface)
{
    AttachState(FindStateOf(surface, stateId));
}

CStateListener::~CStateListener()
{
    // Null when no state was found or the state went first.
    if (CStateShifter* state = m_pState.exchange(nullptr))
        state->RemoveListener(this);
}

void CStateListener::AttachState(CStateShifter* state)
{
    // Stored first: once added, the listener may be called, and GetState must already answer.
    m_pState.store(state);
    if (state)
        state->AddListener(this);
}

// The state ignores this result and goes on to its next listener.
HRESULT CStateListener::OnStateChange(int /*value*/) { return E_NOTIMPL; }

BOOL CStateListener::CanChange() { return TRUE; }

DWORD CStateListener::GetStateId() const
{
    CStateShifter* state = m_pState.load();
    return state ? state->GetId() : 0xFFFFFFFF;
}
