/*
 * Keeps one subscription object per followed state id, and reaches the states themselves through
 * the surface's state manager. The map owns the subscriptions, so removing an entry destroys it.
 */
#include "state/MultiStateListener.h"

#include "state/StateMgr.h"
#include "state/StateShifter.h"
#include "state/StateSubscription.h"
#include "surface/ControlSurface.h"

CMultiStateListener::CMultiStateListener(CControlSurface* surface) : m_pSurface(surface) {}

CMultiStateListener::~CMultiStateListener() { UnsubscribeAll(); }

HRESULT CMultiStateListener::OnStateChange(DWORD /*stateId*/, int /*value*/) { return S_FALSE; }

BOOL CMultiStateListener::CanChange(DWORD /*stateId*/) { return TRUE; }

HRESULT CMultiStateListener::Subscribe(DWORD stateId)
{
    if (m_subscriptions.count(stateId))
        return S_OK;
    // The subscription reports the current value from its constructor, before
    // it is stored here.
    auto subscription = std::make_unique<CStateSubscription>(m_pSurface, this, stateId);
    // During that first report IsSubscribed() still answers false for this id.
    m_subscriptions.emplace(stateId, std::move(subscription));
    return S_OK;
}

HRESULT CMultiStateListener::Unsubscribe(DWORD stateId)
{
    auto found = m_subscriptions.find(stateId);
    if (found == m_subscriptions.end())
        return E_UNEXPECTED;
    // Take it out of the map first: its destructor may reach back here.
    std::unique_ptr<CStateSubscription> subscription = std::move(found->second);
    m_subscriptions.erase(found);
    return S_OK;
}

void CMultiStateListener::UnsubscribeAll()
{
    // The swap empties the member before the subscriptions are destroyed, so a call back into this
    // object finds none of them.
    std::map<DWORD, std::unique_ptr<CStateSubscription>> subscriptions;
    subscriptions.swap(m_subscriptions);
}

int CMultiStateListener::GetStateValue(DWORD stateId) const
{
    CStateMgr* states = m_pSurface ? m_pSurface->GetStateMgr() : nullptr;
    CStateShifter* state = states ? states->FindState(stateId) : nullptr;
    // A state that really holds -1 cannot be told from a missing one.
    return state ? state->GetValue() : static_cast<int>(0xFFFFFFFF);
}

// Without a surface or state manager the request is dropped silently.
void CMultiStateListener::RequestState(DWORD stateId, int value) const
{
    if (CStateMgr* states = m_pSurface ? m_pSurface->GetStateMgr() : nullptr)
        states->SetState(stateId, value);
}
