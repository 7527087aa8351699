#pragma once
// A numbered integer state: a signed value with bounds, a wrap-or-clamp
// rule, enable and persistence flags, an optional veto by its listeners, and
// transitions that move it when a configured MIDI message arrives with a
// given value, optionally only while other states hold given values. It
// registers itself under its id with the surface's state manager.
#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "common/CritSec.h"
#include "midi/MidiMsgListener.h"
#include "state/MultiStateListener.h"

class CControlSurface;
class CMidiMsg;
class CStateListener;
class CStateTransition;

class CStateShifter : public CMidiMsgListener, public CMultiStateListener {
public:
    // Registers the state with the surface's state manager. The initial
    // value is stored as given: no bounds apply and nobody is told.
    CStateShifter(CControlSurface* surface, DWORD id, int initial);
    ~CStateShifter() override;
    CStateShifter(const CStateShifter&) = delete;
    CStateShifter& operator=(const CStateShifter&) = delete;

    // ---- CMidiMsgListener --------------------------------------------------
    // Applies the first transition of (msg, value) whose conditions hold.
    HRESULT OnMsgValue(CMidiMsg* msg, int value) override;
    // Integers only: every matched message arrives with its raw value.
    int GetValueType() override { return 2; }

    // ---- The value ---------------------------------------------------------
    // Wraps or clamps into the bounds and applies: S_OK, or S_FALSE when
    // refused (disabled, the same value skipped, or vetoed).
    virtual HRESULT SetValue(int value);
    // Stores and tells the listeners without bounds: S_OK or S_FALSE.
    HRESULT ApplyValue(int value);
    // SetValue with the value the state holds, read under its lock: a change
    // made just before on another thread is re-applied, not undone.
    HRESULT ReapplyValue();
    // Read without the lock: see m_value.
    int GetValue() const { return m_value.load(); }
    // The value brought into the bounds as SetValue would bring it (a value
    // stored as loaded may lie anywhere until it is applied again), moved by
    // step without overflowing: a wrapping state goes round the 32-bit
    // range, any other stops at its ends. Whoever steps from the value steps
    // from here.
    int StepFromBoundedValue(int step);
    DWORD GetId() const { return m_id; }
    CControlSurface* GetSurface() const { return m_pSurface; }

    // ---- Rules -------------------------------------------------------------
    virtual HRESULT SetEnabled(BOOL enabled);
    BOOL IsEnabled() const;
    virtual void SetSkipIfSame(BOOL skip);
    virtual HRESULT SetPersistent(BOOL persistent);
    virtual BOOL IsPersistent();
    virtual int GetMax();
    virtual int GetMin();
    virtual void SetVetoable(BOOL vetoable);
    void SetWrap(BOOL wrap);
    BOOL GetWrap() const;
    void SetMin(int value);
    void SetMax(int value);

    // ---- Listeners ---------------------------------------------------------
    // true when added, false when it was already there.
    bool AddListener(CStateListener* listener);
    // true when removed, false when absent.
    bool RemoveListener(CStateListener* listener);

    // ---- Transitions -------------------------------------------------------
    // Adds a transition for the message arriving with midiValue; the first
    // transition of a message makes the state one of its listeners. An
    // absolute target outside the bounds widens them. The transition is
    // handed back through out (when given) so that conditions can be added.
    HRESULT AddTransition(CMidiMsg* msg, DWORD midiValue, int target, BOOL absolute, CStateTransition** out = nullptr);
    // E_INVALIDARG for a null transition.
    HRESULT AddCondition(CStateTransition* transition, DWORD stateId, DWORD requiredValue);
    void RemoveAllTransitions();

protected:
    // Stores a value as it is: no bounds, no listeners. For derived states
    // that keep a loaded value unchecked until it is applied again.
    void StoreRawValue(int value);

private:
    // Wraps or clamps value into the bounds by the state's rule; under the
    // lock.
    int BoundIntoRange(int value);

    struct TransitionKey {
        CMidiMsg* msg;
        DWORD value;
        bool operator<(const TransitionKey& other) const
        {
            if (msg != other.msg)
                return std::less<CMidiMsg*>()(msg, other.msg);
            return value < other.value;
        }
    };
    using TransitionList = std::vector<std::unique_ptr<CStateTransition>>;

    std::set<CStateListener*, std::less<CStateListener*>> m_listeners;
    std::map<TransitionKey, TransitionList> m_transitions;
    BOOL m_wrap = FALSE;
    BOOL m_vetoable = FALSE;
    int m_max = 0;
    int m_min = 0;
    const DWORD m_id;
    BOOL m_skipIfSame = FALSE;
    BOOL m_enabled = TRUE;
    BOOL m_persistent = TRUE;
    // Written under the lock, read without it: a state's listeners and a bank
    // shifter's range read other states while their own state's lock is
    // held, and two threads reading each other's state that way must never
    // wait for one another.
    std::atomic<int> m_value{0};
    // Counts the values applied, so that a pass telling the listeners sees
    // when one of them applied another.
    unsigned m_changeCount = 0;
    CControlSurface* const m_pSurface;
    // Guards the value's writes, the flags, the bounds and the listeners.
    // Held for the whole of SetValue, listener calls included; re-entrant, so
    // a listener may read or set this state again on the same thread. Lock
    // order: docs/architecture.md.
    mutable CCritSec m_lock;
};
