/*
 * Maps ids to states it does not own and applies queued values to them.
 */
#include "StateMgr.h"

#include "StateShifter.h"

int CStateMgr::RegisterState(CStateShifter* state)
{
    return m_states.emplace(state->GetId(), state).second ? 1 : 0;
}

int CStateMgr::UnregisterState(CStateShifter* state)
{
    auto it = m_states.find(state->GetId());
    // A state refused as a duplicate must not remove the id's first holder.
    if (it == m_states.end() || it->second != state)
        return 0;
    m_states.erase(it);
    return 1;
}

CStateShifter* CStateMgr::FindState(DWORD id) const
{
    auto it = m_states.find(id);
    return it == m_states.end() ? nullptr : it->second;
}

void CStateMgr::FlushStates()
{
    // Swapping first leaves changes queued during the walk for the next flush.
    std::map<DWORD, int> pending;
    pending.swap(m_pending);
    for (const auto& change : pending)
        if (CStateShifter* state = FindState(change.first))
            state->SetValue(change.second);
}
