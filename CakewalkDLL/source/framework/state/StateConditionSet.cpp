/*
 * Checks conditions against the values the surface's states hold at the call, up to the first that
 * fails.
 */
#include "state/StateConditionSet.h"

#include "state/StateMgr.h"
#include "state/StateShifter.h"
#include "surface/ControlSurface.h"

void CStateConditionSet::AddCondition(DWORD stateId, DWORD requiredValue)
{
    m_conditions.push_back(Condition{stateId, requiredValue});
}

bool CStateConditionSet::AllConditionsHold(CControlSurface* surface) const
{
    // Comes before the surface check, so an empty set holds even without a surface.
    if (m_conditions.empty())
        return true;
    CStateMgr* states = surface ? surface->GetStateMgr() : nullptr;
    if (!states)
        return false;
    for (const Condition& condition : m_conditions) {
        CStateShifter* state = states->FindState(condition.stateId);
        // Compared as unsigned: -1 matches a required 0xFFFFFFFF.
        if (!state || static_cast<DWORD>(state->GetValue()) != condition.requiredValue)
            return false;
    }
    return true;
}
