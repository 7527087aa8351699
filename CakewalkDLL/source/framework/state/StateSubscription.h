#pragma once
// One state id that a CMultiStateListener follows: a state listener that
// forwards what it is told to its owner, tagged with the state's id.
#include <windows.h>

#include "state/StateListener.h"

class CMultiStateListener;

class CStateSubscription : public CStateListener {
public:
    // Attaches to the state and reports its current value to the owner at
    // once; reports nothing when no state has that id.
    CStateSubscription(CControlSurface* surface, CMultiStateListener* owner, DWORD stateId);

    HRESULT OnStateChange(int value) override;
    BOOL CanChange() override;

private:
    CMultiStateListener* m_pOwner;
};
