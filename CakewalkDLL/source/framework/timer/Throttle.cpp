#include "timer/Throttle.h"

#include <algorithm>

#include "surface/ControlSurface.h"
#include "timer/TimerManager.h"

CThrottle::CThrottle(CControlSurface* owner, DWORD delayMs, BOOL coalesce)
    : m_delay(delayMs), m_coalesce(coalesce), m_pOwner(owner)
{
    SetOneShot(TRUE);
}

void CThrottle::Trigger()
{
    if (m_delay == 0) {
        OnThrottle();
        return;
    }
    if (m_coalesce) {
        BOOL idle = FALSE;
        if (!m_pending.compare_exchange_strong(idle, TRUE))
            return;  // the firing already scheduled stands
    } else {
        m_pending = TRUE;
    }
    CTimerManager* timer = m_pOwner ? m_pOwner->GetTimerManager() : nullptr;
    if (!timer) {
        m_pending = FALSE;
        return;
    }
    // The timer takes at most 65535 ms; a longer delay waits that long
    // rather than wrapping to a short one or to 0, which would unschedule.
    timer->ScheduleClient(this, static_cast<WORD>(std::min<DWORD>(m_delay, 0xFFFF)));
}

void CThrottle::OnTimer()
{
    OnThrottle();
    m_pending = FALSE;
}
