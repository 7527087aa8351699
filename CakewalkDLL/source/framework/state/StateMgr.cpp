#include "state/StateMgr.h"

#include <algorithm>
#include <utility>

#include "state/StateShifter.h"
#include "state/StateBlock.h"
#include "surface/ControlSurface.h"
#include "timer/Clock.h"
#include "timer/TimerManager.h"

namespace {

const WORD kTimerPeriodMs = 10;

// Sets a flag for the length of a scope.
class CScopedFlag {
public:
    explicit CScopedFlag(std::atomic<BOOL>& flag) : m_flag(flag) { m_flag.store(TRUE); }
    ~CScopedFlag() { m_flag.store(FALSE); }
    CScopedFlag(const CScopedFlag&) = delete;
    CScopedFlag& operator=(const CScopedFlag&) = delete;

private:
    std::atomic<BOOL>& m_flag;
};

}  // namespace

CStateMgr::CStateMgr(CControlSurface* surface) : m_dirtyState(surface, *this), m_pSurface(surface) {}

CStateMgr::~CStateMgr()
{
    {
        CCritSecLock lock(m_lock);
        m_delayed.clear();
        m_pending.clear();
        m_hasPending = false;
    }
    // Without the lock: the removal waits for a tick that may be calling
    // OnTimer, which takes the lock. Whether scheduled or not, the manager is
    // not called once the removal returns.
    ScheduleTimer(0);
}

// ---- Registry ----------------------------------------------------------------

int CStateMgr::RegisterState(CStateShifter* state)
{
    if (!state)
        return 0;
    const DWORD id = state->GetId();
    size_t registered = 0;
    {
        CCritSecLock lock(m_statesLock);
        if (!m_states.emplace(id, state).second)
            return 0;
        registered = m_states.size();
    }
    KeepRoomFor(registered);
    // The subscription reports the state's value at once: a new state is
    // persistent, so registering marks the manager changed.
    m_dirtyState.Subscribe(id);
    return 1;
}

int CStateMgr::UnregisterState(CStateShifter* state)
{
    if (!state)
        return 0;
    const DWORD id = state->GetId();
    {
        CCritSecLock lock(m_statesLock);
        auto found = m_states.find(id);
        // A state whose id was taken by another never got an entry: the
        // entry belongs to the other state and stays.
        if (found == m_states.end() || found->second != state)
            return 0;
        m_states.erase(found);
    }
    m_dirtyState.Unsubscribe(id);
    return 1;
}

CStateShifter* CStateMgr::FindState(DWORD id) const
{
    CCritSecLock lock(m_statesLock);
    auto found = m_states.find(id);
    return found == m_states.end() ? nullptr : found->second;
}

HRESULT CStateMgr::CDirtyState::OnStateChange(DWORD id, int /*value*/)
{
    CStateShifter* state = m_owner.FindState(id);
    if (!state)
        return E_UNEXPECTED;
    if (state->IsPersistent())
        m_owner.m_changed.store(TRUE);
    return S_OK;
}

// ---- Queued changes ------------------------------------------------------------

std::vector<CStateMgr::PendingChange>::iterator CStateMgr::PendingPosition(DWORD id)
{
    return std::lower_bound(m_pending.begin(), m_pending.end(), id,
                            [](const PendingChange& change, DWORD than) { return change.id < than; });
}

void CStateMgr::KeepRoomFor(size_t registered)
{
    CCritSecLock lock(m_lock);
    // Room grows by doubling, so that a declaration of many states moves the
    // lists only a few times.
    if (m_pending.capacity() < registered)
        m_pending.reserve(std::max(registered, 2 * m_pending.capacity()));
    if (m_delayed.capacity() < registered)
        m_delayed.reserve(std::max(registered, 2 * m_delayed.capacity()));
}

void CStateMgr::SetState(DWORD id, int value)
{
    CCritSecLock lock(m_lock);
    auto at = PendingPosition(id);
    if (at != m_pending.end() && at->id == id)
        at->value = value;
    else
        m_pending.insert(at, PendingChange{id, value});
    m_hasPending = true;
}

void CStateMgr::ReapplyState(DWORD id)
{
    CCritSecLock lock(m_lock);
    auto at = PendingPosition(id);
    if (at == m_pending.end() || at->id != id)
        m_pending.insert(at, PendingChange{id, std::nullopt});
    m_hasPending = true;
}

void CStateMgr::FlushStates()
{
    // Runs after every pass of every MIDI input: with nothing recorded, it
    // leaves without the lock. A change recorded on another thread meanwhile
    // waits for the next flush, as it would behind the lock.
    if (!m_hasPending)
        return;
    bool first = true;
    DWORD lastId = 0;
    for (;;) {
        DWORD id;
        std::optional<int> value;
        {
            CCritSecLock lock(m_lock);
            auto next =
                first ? m_pending.begin()
                      : std::upper_bound(m_pending.begin(), m_pending.end(), lastId,
                                         [](DWORD than, const PendingChange& change) { return than < change.id; });
            if (next == m_pending.end())
                return;
            id = next->id;
            value = next->value;
            m_pending.erase(next);
            m_hasPending = !m_pending.empty();
        }
        first = false;
        lastId = id;
        // Not under the lock: SetValue takes the state's lock and calls
        // listeners that record further changes.
        if (CStateShifter* state = FindState(id)) {
            if (value)
                state->SetValue(*value);
            else
                state->ReapplyValue();
        }
    }
}

void CStateMgr::SetStateDelayed(DWORD id, int value, DWORD delayMs, BOOL replaceHead)
{
    CCritSecLock lock(m_lock);
    const DWORD now = CClock::TimeGetTime();
    if (!m_delayed.empty() && replaceHead && m_delayed.front().id == id) {
        DelayedStateChange head = m_delayed.front();
        m_delayed.erase(m_delayed.begin());
        head.value = value;
        head.due = now + delayMs;
        InsertDelayed(head);
        return;
    }
    const bool wasEmpty = m_delayed.empty();
    InsertDelayed(DelayedStateChange{now + delayMs, id, value});
    if (wasEmpty)
        ScheduleTimer(kTimerPeriodMs);
}

void CStateMgr::DropChanges(DWORD id)
{
    CCritSecLock lock(m_lock);
    auto recorded = PendingPosition(id);
    if (recorded != m_pending.end() && recorded->id == id)
        m_pending.erase(recorded);
    m_hasPending = !m_pending.empty();
    // The timer stays scheduled: taking it off here would wait for a tick
    // under way, which needs this lock.
    m_delayed.erase(std::remove_if(m_delayed.begin(), m_delayed.end(),
                                   [id](const DelayedStateChange& change) { return change.id == id; }),
                    m_delayed.end());
}

void CStateMgr::OnTimer()
{
    CCritSecLock lock(m_lock);
    while (!m_delayed.empty() && CClock::IsDue(m_delayed.front().due, CClock::TimeGetTime())) {
        SetState(m_delayed.front().id, m_delayed.front().value);
        m_delayed.erase(m_delayed.begin());
    }
    if (m_delayed.empty())
        ScheduleTimer(0);
}

void CStateMgr::InsertDelayed(const DelayedStateChange& change)
{
    auto position = std::upper_bound(
        m_delayed.begin(), m_delayed.end(), change,
        [](const DelayedStateChange& a, const DelayedStateChange& b) { return CClock::IsEarlier(a.due, b.due); });
    m_delayed.insert(position, change);
}

void CStateMgr::ScheduleTimer(WORD milliseconds)
{
    if (CTimerManager* timer = m_pSurface ? m_pSurface->GetTimerManager() : nullptr)
        timer->ScheduleClient(this, milliseconds);
}

// ---- The state stream ------------------------------------------------------------

HRESULT CStateMgr::SaveStates(IStream* stream, BOOL clearChanged, const GUID* classId)
{
    if (!stream || !classId)
        return E_POINTER;
    // Every registered state in ascending id order. Values are read outside
    // the registry lock: a state's lock comes first.
    std::vector<std::pair<DWORD, CStateShifter*>> states;
    {
        CCritSecLock lock(m_statesLock);
        states.assign(m_states.begin(), m_states.end());
    }
    std::vector<CStateBlock::Pair> pairs;
    pairs.reserve(states.size());
    for (const auto& entry : states)
        pairs.emplace_back(entry.first, entry.second->GetValue());

    const HRESULT hr = CStateBlock::Write(stream, classId, pairs);
    if (hr == S_OK && clearChanged)
        m_changed.store(FALSE);
    return hr;
}

HRESULT CStateMgr::LoadStates(IStream* stream, const GUID* classId)
{
    std::vector<CStateBlock::Pair> pairs;
    const HRESULT hr =
        CStateBlock::Read(stream, classId, [&pairs](DWORD id, int value) { pairs.emplace_back(id, value); });
    ApplyLoadedStates(pairs);
    return hr;
}

void CStateMgr::ApplyLoadedStates(const std::vector<std::pair<DWORD, int>>& pairs)
{
    std::vector<std::pair<DWORD, int>> unmatched;
    ApplyPairs(pairs, &unmatched);
    CCritSecLock lock(m_lock);
    m_keptLoaded = std::move(unmatched);
}

bool CStateMgr::ApplyKeptLoadedStates()
{
    std::vector<std::pair<DWORD, int>> kept;
    {
        CCritSecLock lock(m_lock);
        kept.swap(m_keptLoaded);
    }
    return ApplyPairs(kept, nullptr) != 0;
}

size_t CStateMgr::ApplyPairs(const std::vector<std::pair<DWORD, int>>& pairs,
                             std::vector<std::pair<DWORD, int>>* unmatched)
{
    std::vector<CStateShifter*> loaded;
    {
        CScopedFlag loading(m_loading);
        for (const auto& pair : pairs) {
            CStateShifter* state = FindState(pair.first);
            if (state && state->IsPersistent()) {
                state->SetValue(pair.second);
                loaded.push_back(state);
            } else if (!state && unmatched) {
                unmatched->push_back(pair);
            }
        }
    }
    // A change asked for before the load would put the old value back at the
    // next flush. (A recorded re-application, as a bank shifter records when
    // the loaded container tells it, re-applies the loaded value anyway.)
    CCritSecLock lock(m_lock);
    for (CStateShifter* state : loaded) {
        auto recorded = PendingPosition(state->GetId());
        if (recorded != m_pending.end() && recorded->id == state->GetId() && recorded->value)
            recorded->value = state->GetValue();
    }
    return loaded.size();
}
