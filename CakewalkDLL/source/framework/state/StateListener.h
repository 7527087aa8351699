#pragma once
// Follows one numbered state: attached from construction to destruction and
// told every value the state takes. When the state goes first, the listener
// is left without a state and is told nothing more.
#include <windows.h>

#include <atomic>

class CControlSurface;
class CStateShifter;

class CStateListener {
public:
    CStateListener(CControlSurface* surface, CStateShifter* state);
    // Looks the state up by id; without such a state the listener holds none.
    CStateListener(CControlSurface* surface, DWORD stateId);
    virtual ~CStateListener();
    CStateListener(const CStateListener&) = delete;
    CStateListener& operator=(const CStateListener&) = delete;

    virtual HRESULT OnStateChange(int value);
    // Asked before a vetoable state changes; 0 refuses the change.
    virtual BOOL CanChange();

    // The state's id, 0xFFFFFFFF without a state.
    DWORD GetStateId() const;
    CStateShifter* GetState() const { return m_pState.load(); }
    CControlSurface* GetSurface() const { return m_pSurface; }

private:
    friend class CStateShifter;
    void AttachState(CStateShifter* state);
    // Called by a state that is being destroyed.
    void DetachState() { m_pState.store(nullptr); }

    std::atomic<CStateShifter*> m_pState{nullptr};
    CControlSurface* m_pSurface;
};
