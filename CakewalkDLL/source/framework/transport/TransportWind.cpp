// The transport's press-and-hold winds, jogs and the steps they make.
#include "HostTransportIds.h"
#include "midi/MidiMsg.h"
#include "surface/ControlSurface.h"
#include "timer/TimerManager.h"
#include "transport/TimeStep.h"
#include "transport/Transport.h"

HRESULT CTransport::AddRepeat(DWORD period, HostTime* step, BOOL backward, DWORD delay, CMidiMsg* pressMsg,
                              DWORD pressValue, CMidiMsg* releaseMsg, DWORD releaseValue, RepeatRecord** pressRecord)
{
    // A period of 0 would divide by zero on every tick.
    if (period == 0 || !step)
        return E_INVALIDARG;
    const CBindingKey pressKey{pressMsg, pressValue};
    const CBindingKey releaseKey{releaseMsg, releaseValue};
    auto press = std::make_shared<RepeatRecord>();
    press->period = period;
    press->delay = delay;
    press->step = *step;
    press->backward = backward;
    auto release = std::make_shared<RepeatRecord>(*press);
    release->release = TRUE;
    release->press = press.get();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The map holds one record per key: a key bound already, or one key
        // for both halves, is refused before anything changes, so that no
        // message is left with the transport as a listener it does not need.
        if ((pressMsg == releaseMsg && pressValue == releaseValue) || m_repeats.count(pressKey) != 0
            || m_repeats.count(releaseKey) != 0)
            return E_INVALIDARG;
        m_active.reset();
        m_repeats.emplace(pressKey, press);
        m_repeats.emplace(releaseKey, release);
    }
    if (pressMsg)
        pressMsg->AddListener(this);
    if (releaseMsg)
        releaseMsg->AddListener(this);
    if (pressRecord)
        *pressRecord = press.get();
    return S_OK;
}

void CTransport::RemoveRepeats()
{
    RepeatMap dropped;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        dropped.swap(m_repeats);
        m_active.reset();
    }
    std::set<CMidiMsg*> msgs;
    for (const auto& entry : dropped) {
        if (entry.first.msg)
            msgs.insert(entry.first.msg);
    }
    LeaveUnused(msgs);
    Schedule(0);
}

std::shared_ptr<RepeatRecord> CTransport::FindRepeat(CMidiMsg* msg, DWORD value)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto found = m_repeats.find(CBindingKey{msg, value});
    return found == m_repeats.end() ? nullptr : found->second;
}

void CTransport::TakeRepeat(const CBindingKey& key, const std::shared_ptr<RepeatRecord>& record)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Dropped by RemoveRepeats since it was found: nothing to start.
        auto found = m_repeats.find(key);
        if (found == m_repeats.end() || found->second != record)
            return;
        m_active = record;
        if (!record->release)
            m_repeatTicks = 0;
    }
    if (record->release) {
        Schedule(0);
        return;
    }
    RepeatStep();
    Schedule(CTimerManager::kTickMs);
}

void CTransport::EndWindOf(const std::shared_ptr<RepeatRecord>& release)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_active || m_active.get() != release->press)
            return;
        m_active = release;
    }
    Schedule(0);
}

void CTransport::OnTimer()
{
    std::shared_ptr<RepeatRecord> wind;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_active || m_active->release)
            return;
        ++m_repeatTicks;
        // Once at the press (not here), again delay ticks later, then every
        // period ticks.
        if (m_repeatTicks < m_active->delay || (m_repeatTicks - m_active->delay) % m_active->period != 0)
            return;
        wind = m_active;
    }
    Nudge(wind->step, wind->backward);
}

void CTransport::RepeatStep()
{
    std::shared_ptr<RepeatRecord> wind;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        wind = m_active;
    }
    if (wind)
        Nudge(wind->step, wind->backward);
}

void CTransport::StopRepeat()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_active.reset();
    }
    Schedule(0);
}

void CTransport::Schedule(WORD milliseconds)
{
    // Removal waits until no tick on another thread is calling the
    // transport: after StopRepeat no step of the old wind is under way.
    if (CTimerManager* timer = m_pSurface ? m_pSurface->GetTimerManager() : nullptr)
        timer->ScheduleClient(this, milliseconds);
}

void CTransport::Jog(int count)
{
    if (count == 0)
        return;
    StopRepeat();
    const bool backward = count < 0;
    const unsigned steps = backward ? 0u - static_cast<unsigned>(count) : static_cast<unsigned>(count);
    for (unsigned i = 0; i < steps; ++i)
        Nudge(m_jogStep, backward);
}

void CTransport::Nudge(HostTime step, BOOL backward)
{
    IHostTransport* transport = nullptr;
    if (!m_pSurface || FAILED(m_pSurface->GetHostTransport(&transport)) || !transport)
        return;
    HostTime now{};
    now.format = step.format;
    // A time the host did not give is not moved and set.
    if (SUCCEEDED(transport->GetTimeMark(kTimeMarkNow, &now))) {
        HostTime moved = StepHostTime(now, step, backward != FALSE);
        transport->SetTimeMark(kTimeMarkNow, &moved);
    }
    transport->Release();
}
