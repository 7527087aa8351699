#pragma once
// The registry of a surface's numbered states by id. It decides when
// requested changes take effect (recorded by SetState, applied together in
// ascending id order by FlushStates, or recorded later by the timer), keeps
// the changed flag behind IsDirty, and writes and reads the state stream.
#include <windows.h>
#include <objidl.h>

#include <atomic>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "common/CritSec.h"
#include "state/MultiStateListener.h"
#include "timer/TimerClient.h"

class CControlSurface;
class CStateShifter;

class CStateMgr : public CTimerClient {
public:
    explicit CStateMgr(CControlSurface* surface);
    ~CStateMgr() override;
    CStateMgr(const CStateMgr&) = delete;
    CStateMgr& operator=(const CStateMgr&) = delete;

    // 1 when registered, 0 when the id is already taken (the earlier state
    // stays registered).
    int RegisterState(CStateShifter* state);
    // 1 when the id maps to this very state (the entry is removed), else 0.
    int UnregisterState(CStateShifter* state);
    CStateShifter* FindState(DWORD id) const;

    // Records a change; a second request for the id before the next flush
    // replaces the value.
    void SetState(DWORD id, int value);
    // Records that the state re-applies its own value at the next flush: the
    // value it holds then, through its SetValue (CStateShifter::ReapplyValue).
    // A change recorded for the id already stays (it passes the state's own
    // rules at the flush anyway), and a change applied directly before the
    // flush is what gets re-applied: a re-application never undoes a change.
    void ReapplyState(DWORD id);
    // Applies and forgets the recorded changes, lowest id first. Changes
    // recorded meanwhile for a higher id than the last applied join this
    // flush; the others wait for the next.
    void FlushStates();
    // Records the change when delayMs have passed. With replaceHead, a
    // request for the id of the change due next moves that change instead.
    void SetStateDelayed(DWORD id, int value, DWORD delayMs, BOOL replaceHead);
    // Forgets the changes of the id that are recorded or delayed, so that
    // none of them takes effect. The timer, when it has nothing left, stops
    // at its next tick.
    void DropChanges(DWORD id);
    void OnTimer() override;

    // False once a persistent state was told a value since the last save
    // that cleared the flag.
    bool IsUnchanged() const { return !m_changed.load(); }
    // Set while LoadStates runs.
    BOOL IsLoading() const { return m_loading.load(); }

    // Writes every registered state to the state stream (state/StateBlock.h)
    // and, when asked and the save succeeded, clears the changed flag.
    HRESULT SaveStates(IStream* stream, BOOL clearChanged, const GUID* classId);
    // Reads the state stream and applies its pairs (ApplyLoadedStates): a
    // stream that fails part way keeps the pairs read before the failure.
    HRESULT LoadStates(IStream* stream, const GUID* classId);
    // The one way loaded values reach the states. With the loading flag set,
    // every registered persistent state takes its pair's value through its
    // SetValue; pairs for states that are not persistent are skipped. Pairs
    // for ids that no state has yet are kept (replacing those an earlier load
    // kept): the host may load before the device has declared its states. A
    // change still recorded for a loaded state afterwards (asked for before
    // the load) takes the state's loaded value instead, so the next flush
    // re-applies what was loaded rather than undo it.
    void ApplyLoadedStates(const std::vector<std::pair<DWORD, int>>& pairs);
    // Once the device has declared its states: applies the kept pairs as a
    // load would and forgets them all, also those whose id still has no
    // state. True when any kept pair was applied.
    bool ApplyKeptLoadedStates();

    CControlSurface* GetSurface() const { return m_pSurface; }

private:
    // Subscribes to every registered state and sets the changed flag when a
    // persistent one is told a value.
    class CDirtyState : public CMultiStateListener {
    public:
        CDirtyState(CControlSurface* surface, CStateMgr& owner) : CMultiStateListener(surface), m_owner(owner) {}
        HRESULT OnStateChange(DWORD id, int value) override;

    private:
        CStateMgr& m_owner;
    };

    struct DelayedStateChange {
        DWORD due;  // multimedia clock, ms
        DWORD id;
        int value;
    };
    // A recorded change; one without a value re-applies the state's own.
    struct PendingChange {
        DWORD id;
        std::optional<int> value;
    };

    // Applies the pairs of registered persistent states; the pairs of ids
    // without a state are handed back. The number of states loaded.
    size_t ApplyPairs(const std::vector<std::pair<DWORD, int>>& pairs, std::vector<std::pair<DWORD, int>>* unmatched);
    void InsertDelayed(const DelayedStateChange& change);
    void ScheduleTimer(WORD milliseconds);
    // Under m_lock: the recorded change of the id, or where it would go.
    std::vector<PendingChange>::iterator PendingPosition(DWORD id);
    // Makes room for a change of every registered state in the recorded and
    // delayed changes, so that recording them allocates nothing.
    void KeepRoomFor(size_t registered);

    std::map<DWORD, CStateShifter*> m_states;
    std::atomic<BOOL> m_changed{FALSE};
    CDirtyState m_dirtyState;
    // Recorded changes, ordered by id, at most one per id.
    std::vector<PendingChange> m_pending;
    std::atomic<bool> m_hasPending{false};  // m_pending is not empty; written under m_lock
    // Ordered by due time, earliest first; equal due times in request order.
    std::vector<DelayedStateChange> m_delayed;
    // Loaded pairs whose id had no state at the load; under m_lock.
    std::vector<std::pair<DWORD, int>> m_keptLoaded;
    // Guards pending and delayed. Never held while a state is set. Lock
    // order: docs/architecture.md.
    CCritSec m_lock;
    // Guards the registry for the moment of a lookup or an update only, so
    // that it can be taken under any state's lock.
    mutable CCritSec m_statesLock;
    std::atomic<BOOL> m_loading{FALSE};
    CControlSurface* m_pSurface;
};
