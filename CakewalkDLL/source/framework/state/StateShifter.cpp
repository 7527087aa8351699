#include "state/StateShifter.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "midi/MidiMsg.h"
#include "state/StateListener.h"
#include "state/StateMgr.h"
#include "state/StateTransition.h"
#include "surface/ControlSurface.h"

namespace {

CStateMgr* StateMgrOf(CControlSurface* surface) { return surface ? surface->GetStateMgr() : nullptr; }

// v brought into [lo, hi] by wrapping: lo plus the unsigned 32-bit distance
// from lo, modulo the size of the range. Computed in 64 bits, so that the
// full 32-bit range neither overflows nor divides by zero.
int WrapIntoRange(int v, int lo, int hi)
{
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    const std::uint32_t distance = static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(lo);
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(distance % span));
}

}  // namespace

CStateShifter::CStateShifter(CControlSurface* surface, DWORD id, int initial)
    : CMidiMsgListener(0), CMultiStateListener(surface), m_id(id), m_pSurface(surface)
{
    ApplyValue(initial);
    if (CStateMgr* states = StateMgrOf(m_pSurface))
        states->RegisterState(this);
}

CStateShifter::~CStateShifter()
{
    if (CStateMgr* states = StateMgrOf(m_pSurface))
        states->UnregisterState(this);
    RemoveAllTransitions();
    // Whoever still listens is left without a state.
    CCritSecLock lock(m_lock);
    for (CStateListener* listener : m_listeners)
        listener->DetachState();
    m_listeners.clear();
}

// ---- The value -------------------------------------------------------------

HRESULT CStateShifter::SetValue(int value)
{
    CCritSecLock lock(m_lock);
    if (!m_enabled)
        return S_FALSE;
    return ApplyValue(BoundIntoRange(value));
}

int CStateShifter::BoundIntoRange(int value)
{
    if (m_wrap) {
        const int lo = GetMin();
        const int hi = GetMax();
        if (lo < hi)
            value = WrapIntoRange(value, lo, hi);
    } else {
        const int hi = GetMax();
        if (value > hi)
            value = hi;
        const int lo = GetMin();
        if (value < lo)
            value = lo;
    }
    return value;
}

int CStateShifter::StepFromBoundedValue(int step)
{
    CCritSecLock lock(m_lock);
    const int from = BoundIntoRange(m_value.load());
    // A wrapping state goes round the 32-bit range, and its rule brings the
    // sum back into its bounds; any other stops at the ends of an int, and
    // is clamped into its bounds.
    if (m_wrap)
        return static_cast<int>(static_cast<std::uint32_t>(from) + static_cast<std::uint32_t>(step));
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{from} + step, INT_MIN, INT_MAX));
}

HRESULT CStateShifter::ApplyValue(int value)
{
    CCritSecLock lock(m_lock);
    if (value == m_value && m_skipIfSame)
        return S_FALSE;
    // Listeners may add or remove listeners (themselves included) while they
    // are called: each step looks up the next listener above the last one
    // visited in the set as it is now.
    if (m_vetoable) {
        for (auto it = m_listeners.begin(); it != m_listeners.end();) {
            CStateListener* listener = *it;
            if (!listener->CanChange())
                return S_FALSE;
            it = m_listeners.upper_bound(listener);
        }
    }
    m_value = value;
    // A listener may set this state again while it is told (the lock is
    // re-entrant). That nested change tells every listener its value, so this
    // pass stops: going on would tell the later listeners a value that is no
    // longer the state's, after the one that is.
    const unsigned change = ++m_changeCount;
    for (auto it = m_listeners.begin(); it != m_listeners.end() && m_changeCount == change;) {
        CStateListener* listener = *it;
        listener->OnStateChange(value);
        it = m_listeners.upper_bound(listener);
    }
    return S_OK;
}

HRESULT CStateShifter::ReapplyValue()
{
    CCritSecLock lock(m_lock);
    return SetValue(m_value.load());
}

void CStateShifter::StoreRawValue(int value)
{
    CCritSecLock lock(m_lock);
    m_value = value;
}

// ---- Rules -----------------------------------------------------------------

HRESULT CStateShifter::SetEnabled(BOOL enabled)
{
    CCritSecLock lock(m_lock);
    m_enabled = enabled;
    return S_OK;
}

BOOL CStateShifter::IsEnabled() const
{
    CCritSecLock lock(m_lock);
    return m_enabled;
}

void CStateShifter::SetSkipIfSame(BOOL skip)
{
    CCritSecLock lock(m_lock);
    m_skipIfSame = skip;
}

HRESULT CStateShifter::SetPersistent(BOOL persistent)
{
    CCritSecLock lock(m_lock);
    m_persistent = persistent;
    return S_OK;
}

BOOL CStateShifter::IsPersistent()
{
    CCritSecLock lock(m_lock);
    return m_persistent;
}

int CStateShifter::GetMax()
{
    CCritSecLock lock(m_lock);
    return m_max;
}

int CStateShifter::GetMin()
{
    CCritSecLock lock(m_lock);
    return m_min;
}

void CStateShifter::SetVetoable(BOOL vetoable)
{
    CCritSecLock lock(m_lock);
    m_vetoable = vetoable;
}

void CStateShifter::SetWrap(BOOL wrap)
{
    CCritSecLock lock(m_lock);
    m_wrap = wrap;
}

BOOL CStateShifter::GetWrap() const
{
    CCritSecLock lock(m_lock);
    return m_wrap;
}

void CStateShifter::SetMin(int value)
{
    CCritSecLock lock(m_lock);
    m_min = value;
}

void CStateShifter::SetMax(int value)
{
    CCritSecLock lock(m_lock);
    m_max = value;
}

// ---- Listeners -------------------------------------------------------------

bool CStateShifter::AddListener(CStateListener* listener)
{
    if (!listener)
        return false;
    CCritSecLock lock(m_lock);
    return m_listeners.insert(listener).second;
}

bool CStateShifter::RemoveListener(CStateListener* listener)
{
    CCritSecLock lock(m_lock);
    return m_listeners.erase(listener) != 0;
}

// ---- Transitions -----------------------------------------------------------
// The transition table is written while the owner declares its states and
// read on the MIDI input thread; it takes no lock, so that conditions (which
// read other states) are never evaluated under this state's lock.

HRESULT CStateShifter::AddTransition(CMidiMsg* msg, DWORD midiValue, int target, BOOL absolute, CStateTransition** out)
{
    if (!msg)
        return E_POINTER;
    auto transition = std::make_unique<CStateTransition>(target, absolute);
    CStateTransition* added = transition.get();
    const TransitionKey key{msg, midiValue};
    auto found = m_transitions.find(key);
    if (found != m_transitions.end()) {
        found->second.push_back(std::move(transition));
    } else {
        m_transitions[key].push_back(std::move(transition));
        // A message keeps each listener once, so a second key on the same
        // message adds nothing there.
        msg->AddListener(this);
    }
    if (out)
        *out = added;
    if (absolute) {
        if (target > GetMax())
            SetMax(target);
        if (target < GetMin())
            SetMin(target);
    }
    return S_OK;
}

HRESULT CStateShifter::AddCondition(CStateTransition* transition, DWORD stateId, DWORD requiredValue)
{
    if (!transition)
        return E_INVALIDARG;
    transition->Conditions().AddCondition(stateId, requiredValue);
    return S_OK;
}

void CStateShifter::RemoveAllTransitions()
{
    CMidiMsg* last = nullptr;
    for (const auto& entry : m_transitions) {
        // Keys are ordered by message first: each message once.
        if (entry.first.msg != last)
            entry.first.msg->RemoveListener(this);
        last = entry.first.msg;
    }
    m_transitions.clear();
}

HRESULT CStateShifter::OnMsgValue(CMidiMsg* msg, int value)
{
    auto found = m_transitions.find(TransitionKey{msg, static_cast<DWORD>(value)});
    if (found == m_transitions.end())
        return S_FALSE;
    for (const auto& transition : found->second) {
        if (!transition->Conditions().AllConditionsHold(m_pSurface))
            continue;
        int next = transition->GetTarget();
        // A relative step starts from the value in its bounds: a loaded
        // value may lie anywhere until it is applied again.
        if (!transition->IsAbsolute())
            next = StepFromBoundedValue(next);
        return SetValue(next);
    }
    return S_FALSE;
}
