#pragma once
// Base of objects that follow several numbered states by id. Each
// subscription reports the state's current value at once and then every
// value the state is told.
#include <windows.h>

#include <map>
#include <memory>

class CControlSurface;
class CStateSubscription;

class CMultiStateListener {
public:
    explicit CMultiStateListener(CControlSurface* surface);
    virtual ~CMultiStateListener();
    CMultiStateListener(const CMultiStateListener&) = delete;
    CMultiStateListener& operator=(const CMultiStateListener&) = delete;

    virtual HRESULT OnStateChange(DWORD stateId, int value);
    // Asked before a vetoable subscribed state changes; 0 refuses.
    virtual BOOL CanChange(DWORD stateId);

    // S_OK, also when already subscribed (then nothing is reported again).
    HRESULT Subscribe(DWORD stateId);
    // S_OK, or E_UNEXPECTED when the id is not subscribed.
    HRESULT Unsubscribe(DWORD stateId);
    void UnsubscribeAll();
    bool IsSubscribed(DWORD stateId) const { return m_subscriptions.count(stateId) != 0; }

    // The value of a registered state, 0xFFFFFFFF (-1) when none has the id.
    int GetStateValue(DWORD stateId) const;
    // Records a change of a state for the state manager's next flush.
    void RequestState(DWORD stateId, int value) const;
    CControlSurface* GetSurface() const { return m_pSurface; }

private:
    std::map<DWORD, std::unique_ptr<CStateSubscription>> m_subscriptions;
    CControlSurface* m_pSurface;
};
