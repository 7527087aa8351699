#include "state/StateMgr.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "state/StateShifter.h"
#include "surface/ControlSurface.h"
#include "timer/Clock.h"
#include "timer/TimerManager.h"

namespace {

const DWORD kStreamVersion = 1;
const WORD kTimerPeriodMs = 10;

// ---- Stream helpers ----------------------------------------------------------
// A write or read counts only when it moved every byte; anything less (or a
// failure code) ends the transfer with E_UNEXPECTED.

HRESULT WriteBytes(IStream* stream, const void* bytes, ULONG size)
{
    ULONG written = 0;
    HRESULT hr = stream->Write(bytes, size, &written);
    return FAILED(hr) || written != size ? E_UNEXPECTED : S_OK;
}

HRESULT WriteU32(IStream* stream, DWORD value)
{
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    return WriteBytes(stream, bytes, sizeof bytes);
}

HRESULT ReadBytes(IStream* stream, void* bytes, ULONG size)
{
    ULONG read = 0;
    HRESULT hr = stream->Read(bytes, size, &read);
    return FAILED(hr) || read != size ? E_UNEXPECTED : S_OK;
}

HRESULT ReadU32(IStream* stream, DWORD* value)
{
    BYTE bytes[4] = {};
    HRESULT hr = ReadBytes(stream, bytes, sizeof bytes);
    if (SUCCEEDED(hr))
        *value = bytes[0] | (DWORD(bytes[1]) << 8) | (DWORD(bytes[2]) << 16) | (DWORD(bytes[3]) << 24);
    return hr;
}

HRESULT SeekBy(IStream* stream, LONGLONG move, ULONGLONG* position)
{
    LARGE_INTEGER distance;
    distance.QuadPart = move;
    ULARGE_INTEGER newPosition;
    newPosition.QuadPart = 0;
    HRESULT hr = stream->Seek(distance, STREAM_SEEK_CUR, &newPosition);
    if (SUCCEEDED(hr) && position)
        *position = newPosition.QuadPart;
    return hr;
}

HRESULT Tell(IStream* stream, ULONGLONG* position) { return SeekBy(stream, 0, position); }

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
    CCritSecLock lock(m_lock);
    if (!m_delayed.empty())
        ScheduleTimer(0);
    m_delayed.clear();
    m_pending.clear();
}

// ---- Registry ----------------------------------------------------------------

int CStateMgr::RegisterState(CStateShifter* state)
{
    if (!state)
        return 0;
    const DWORD id = state->GetId();
    {
        CCritSecLock lock(m_statesLock);
        if (!m_states.emplace(id, state).second)
            return 0;
    }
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

void CStateMgr::SetState(DWORD id, int value)
{
    CCritSecLock lock(m_lock);
    m_pending[id] = value;
}

void CStateMgr::FlushStates()
{
    bool first = true;
    DWORD lastId = 0;
    for (;;) {
        DWORD id;
        int value;
        {
            CCritSecLock lock(m_lock);
            auto next = first ? m_pending.begin() : m_pending.upper_bound(lastId);
            if (next == m_pending.end())
                return;
            id = next->first;
            value = next->second;
            m_pending.erase(next);
        }
        first = false;
        lastId = id;
        // Not under the lock: SetValue takes the state's lock and calls
        // listeners that record further changes.
        if (CStateShifter* state = FindState(id))
            state->SetValue(value);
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
// One block, little-endian: class identifier (16 bytes), version (1), length
// of the rest from the length field on (8 + 8 x count), count, then count
// pairs of state id and value in ascending id order.

HRESULT CStateMgr::SaveStates(IStream* stream, BOOL clearChanged, const GUID* classId)
{
    HRESULT hr = WriteStates(stream, classId);
    if (hr == S_OK && clearChanged)
        m_changed.store(FALSE);
    return hr;
}

HRESULT CStateMgr::WriteStates(IStream* stream, const GUID* classId)
{
    if (!stream || !classId)
        return E_POINTER;
    // Values are read outside the registry lock: a state's lock comes first.
    std::vector<std::pair<DWORD, CStateShifter*>> states;
    {
        CCritSecLock lock(m_statesLock);
        states.assign(m_states.begin(), m_states.end());
    }

    HRESULT hr = WriteBytes(stream, classId, sizeof(GUID));
    if (FAILED(hr))
        return hr;
    if (FAILED(hr = WriteU32(stream, kStreamVersion)))
        return hr;
    ULONGLONG lengthAt = 0;
    if (FAILED(hr = Tell(stream, &lengthAt)))
        return hr;
    if (FAILED(hr = WriteU32(stream, 0)))
        return hr;
    if (FAILED(hr = WriteU32(stream, static_cast<DWORD>(states.size()))))
        return hr;
    for (const auto& entry : states) {
        if (FAILED(hr = WriteU32(stream, entry.first)))
            return hr;
        if (FAILED(hr = WriteU32(stream, static_cast<DWORD>(entry.second->GetValue()))))
            return hr;
    }

    // Go back and fill in the length, then return to the end of the block.
    ULONGLONG end = 0;
    if (FAILED(hr = Tell(stream, &end)))
        return hr;
    if (FAILED(hr = SeekBy(stream, static_cast<LONGLONG>(lengthAt - end), nullptr)))
        return hr;
    if (FAILED(hr = WriteU32(stream, static_cast<DWORD>(end - lengthAt))))
        return hr;
    ULONGLONG afterLength = 0;
    if (FAILED(hr = Tell(stream, &afterLength)))
        return hr;
    if (FAILED(hr = SeekBy(stream, static_cast<LONGLONG>(end - afterLength), nullptr)))
        return hr;
    return S_OK;
}

HRESULT CStateMgr::LoadStates(IStream* stream, const GUID* classId)
{
    CScopedFlag loading(m_loading);
    return ReadStates(stream, classId);
}

HRESULT CStateMgr::ReadStates(IStream* stream, const GUID* classId)
{
    if (!stream || !classId)
        return E_POINTER;
    GUID streamClass;
    HRESULT hr = ReadBytes(stream, &streamClass, sizeof streamClass);
    if (FAILED(hr))
        return hr;
    if (std::memcmp(&streamClass, classId, sizeof(GUID)) != 0)
        return E_UNEXPECTED;
    DWORD version = 0;
    if (FAILED(hr = ReadU32(stream, &version)))
        return hr;
    if (version != kStreamVersion)
        return E_UNEXPECTED;

    ULONGLONG lengthAt = 0;
    if (FAILED(hr = Tell(stream, &lengthAt)))
        return hr;
    DWORD length = 0;
    DWORD count = 0;
    if (FAILED(hr = ReadU32(stream, &length)))
        return hr;
    if (FAILED(hr = ReadU32(stream, &count)))
        return hr;
    // The count is signed in the stream: zero or less reads no pair.
    const LONG pairs = static_cast<LONG>(count);
    for (LONG k = 0; k < pairs; ++k) {
        DWORD id = 0;
        DWORD value = 0;
        if (FAILED(hr = ReadU32(stream, &id)))
            return hr;
        if (FAILED(hr = ReadU32(stream, &value)))
            return hr;
        CStateShifter* state = FindState(id);
        if (state && state->IsPersistent())
            state->SetValue(static_cast<int>(value));
    }

    ULONGLONG end = 0;
    if (FAILED(hr = Tell(stream, &end)))
        return hr;
    return static_cast<DWORD>(end - lengthAt) == length ? S_OK : E_UNEXPECTED;
}
