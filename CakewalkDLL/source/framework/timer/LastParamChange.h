#pragma once
// Remembers the host mixer parameter that was set last and tells its
// listeners once, 20 ms after the first change of a burst.
#include <windows.h>

#include <set>

#include "common/CritSec.h"
#include "timer/Throttle.h"

class CBaseMixParam;
class CControlSurface;

// Told by the surface's CLastParamChange after a burst of parameter changes;
// registered from construction to destruction.
class CLastParamChangeListener {
public:
    explicit CLastParamChangeListener(CControlSurface* surface);
    virtual ~CLastParamChangeListener();
    CLastParamChangeListener(const CLastParamChangeListener&) = delete;
    CLastParamChangeListener& operator=(const CLastParamChangeListener&) = delete;

    // Reads the record through the surface's CLastParamChange.
    virtual void OnLastParamChange() = 0;

    CControlSurface* GetSurface() const { return m_pSurface; }

private:
    CControlSurface* m_pSurface;
};

class CLastParamChange : public CThrottle {
public:
    static constexpr DWORD kDelayMs = 20;

    explicit CLastParamChange(CControlSurface* owner);

    void SetLastParam(CBaseMixParam* source, DWORD stripType, DWORD stripNumber, DWORD paramId, DWORD paramNumber);
    // FALSE, out values untouched, until the first SetLastParam; null out
    // pointers are skipped.
    BOOL GetLastParam(DWORD* stripType, DWORD* stripNumber, DWORD* paramId, DWORD* paramNumber) const;
    BOOL GetLastParamSource(CBaseMixParam** source) const;
    BOOL HasLastParam() const;

    void AddListener(CLastParamChangeListener* listener);
    void RemoveListener(CLastParamChangeListener* listener);
    void OnThrottle() override;

private:
    mutable CCritSec m_recordLock;
    CBaseMixParam* m_pSource = nullptr;
    DWORD m_stripType = 0;
    DWORD m_stripNumber = 0;
    DWORD m_paramId = 0;
    DWORD m_paramNumber = 0;
    BOOL m_recorded = FALSE;

    // Held while the listeners are called, so a listener destroyed on another
    // thread is never called after its destructor has removed it.
    CCritSec m_listenerLock;
    std::set<CLastParamChangeListener*> m_listeners;
};
