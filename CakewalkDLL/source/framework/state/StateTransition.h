#pragma once
// One way a MIDI input moves a numbered state: to an absolute target, or by
// a relative step, while its conditions hold.
#include <windows.h>

#include "state/StateConditionSet.h"

class CStateTransition {
public:
    CStateTransition(int target, BOOL absolute) : m_target(target), m_absolute(absolute) {}

    CStateConditionSet& Conditions() { return m_conditions; }
    const CStateConditionSet& Conditions() const { return m_conditions; }
    int GetTarget() const { return m_target; }
    BOOL IsAbsolute() const { return m_absolute; }

private:
    CStateConditionSet m_conditions;
    int m_target;
    BOOL m_absolute;  // the target is the new value; otherwise it is added
};
