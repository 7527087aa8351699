/*
 * Keeps one record of the last parameter set and passes news of it to a set of listeners.
 * SetLastParam overwrites the record and triggers the throttle, whose firing runs OnThrottle;
 * listeners get no values and read the record themselves. Record and listener set have separate
 * locks, so the record can be written while listeners are being called.
 */
#include "timer/LastParamChange.h"

#include "surface/ControlSurface.h"

CLastParamChangeListener::CLastParamChangeListener(CControlSurface* surface) : m_pSurface(surface)
{
    if (CLastParamChange* notifier = m_pSurface ? m_pSurface->GetLastParamChange() : nullptr)
        notifier->AddListener(this);
}

CLastParamChangeListener::~CLastParamChangeListener()
{
    if (CLastParamChange* notifier = m_pSurface ? m_pSurface->GetLastParamChange() : nullptr)
        notifier->RemoveListener(this);
}

CLastParamChange::CLastParamChange(CControlSurface* owner) : CThrottle(owner, kDelayMs, TRUE) {}

void CLastParamChange::SetLastParam(CBaseMixParam* source, DWORD stripType, DWORD stripNumber, DWORD paramId,
                                    DWORD paramNumber)
{
    {
        // The block ends before Trigger, so the record is complete and its lock free when the
        // throttle is scheduled.
        CCritSecLock lock(m_recordLock);
        m_pSource = source;
        m_stripType = stripType;
        m_stripNumber = stripNumber;
        m_paramId = paramId;
        m_paramNumber = paramNumber;
        m_recorded = TRUE;
    }
    Trigger();
}

BOOL CLastParamChange::GetLastParam(DWORD* stripType, DWORD* stripNumber, DWORD* paramId, DWORD* paramNumber) const
{
    // Under the lock the four values come from the same SetLastParam call, not a mix of two.
    CCritSecLock lock(m_recordLock);
    if (!m_recorded)
        return FALSE;
    if (stripType)
        *stripType = m_stripType;
    if (stripNumber)
        *stripNumber = m_stripNumber;
    if (paramId)
        *paramId = m_paramId;
    if (paramNumber)
        *paramNumber = m_paramNumber;
    return TRUE;
}

BOOL CLastParamChange::GetLastParamSource(CBaseMixParam** source) const
{
    CCritSecLock lock(m_recordLock);
    if (!m_recorded)
        return FALSE;
    if (source)
        *source = m_pSource;
    return TRUE;
}

BOOL CLastParamChange::HasLastParam() const
{
    CCritSecLock lock(m_recordLock);
    return m_recorded;
}

void CLastParamChange::AddListener(CLastParamChangeListener* listener)
{
    CCritSecLock lock(m_listenerLock);
    // The set ignores a listener added twice, so it is still called once per firing.
    m_listeners.insert(listener);
}

void CLastParamChange::RemoveListener(CLastParamChangeListener* listener)
{
    CCritSecLock lock(m_listenerLock);
    m_listeners.erase(listener);
}

void CLastParamChange::OnThrottle()
{
    CCritSecLock lock(m_listenerLock);
    // Stepping by address lets a listener add or remove listeners, itself
    // included, while it is being called.
    auto it = m_listeners.begin();
    while (it != m_listeners.end()) {
        CLastParamChangeListener* listener = *it;
        listener->OnLastParamChange();
        // With listeners at 0x10, 0x20 and 0x30, if 0x20 removes itself when called, the search
        // still finds 0x30, where advancing the old iterator would use an erased node. One added
        // at 0x28 is called in this pass, one at 0x18 not until the next.
        it = m_listeners.upper_bound(listener);
    }
}
