#pragma once
// Conditions on other states' values, all of which must hold. Used to make
// a state transition, a transport action or a command binding depend on the
// surface's current mode.
#include <windows.h>

#include <vector>

class CControlSurface;

class CStateConditionSet {
public:
    // A second condition on the same id is kept beside the first.
    void AddCondition(DWORD stateId, DWORD requiredValue);
    // True when every condition holds; a condition on an id that no
    // registered state has never holds. An empty set holds.
    bool AllConditionsHold(CControlSurface* surface) const;

private:
    struct Condition {
        DWORD stateId;
        DWORD requiredValue;
    };
    std::vector<Condition> m_conditions;
};
