#include "host/HostNotifyListener.h"

#include <mutex>
#include <set>

#include "host/HostNotifyDispatcher.h"
#include "surface/ControlSurface.h"

namespace {

// Hands out cookies: counting from 1, skipping 0 and any cookie still held by
// a live listener, so cookies stay distinct even after the count wraps.
class CCookieRegistry {
public:
    DWORD Take()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (;;) {
            const DWORD cookie = m_next++;
            if (cookie != 0 && m_live.insert(cookie).second)
                return cookie;
        }
    }

    void Give(DWORD cookie)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_live.erase(cookie);
    }

private:
    std::mutex m_lock;
    std::set<DWORD> m_live;
    DWORD m_next = 1;
};

CCookieRegistry& Cookies()
{
    static CCookieRegistry registry;
    return registry;
}

CHostNotifyDispatcher* DispatcherOf(CControlSurface* surface) { return surface ? surface->GetDispatcher() : nullptr; }

}  // namespace

CHostNotifyListener::CHostNotifyListener(DWORD flags, CControlSurface* surface)
    : m_flags(flags), m_pSurface(surface), m_cookie(Cookies().Take())
{
    if (CHostNotifyDispatcher* dispatcher = DispatcherOf(m_pSurface))
        dispatcher->AddListener(this);
}

CHostNotifyListener::~CHostNotifyListener()
{
    if (CHostNotifyDispatcher* dispatcher = DispatcherOf(m_pSurface))
        dispatcher->RemoveListener(this);
    Cookies().Give(m_cookie);
}

HRESULT CHostNotifyListener::RequestRefresh()
{
    if (m_pending)
        return S_FALSE;
    IHostRefresh* refresh = nullptr;
    if (!m_pSurface || FAILED(m_pSurface->GetHostRefresh(&refresh)) || !refresh)
        return E_UNEXPECTED;
    // Pending is set before the host is asked, so an answer that arrives
    // before the call returns finds the listener waiting for it; two threads
    // asking at once make one request.
    BOOL idle = FALSE;
    if (!m_pending.compare_exchange_strong(idle, TRUE)) {
        refresh->Release();
        return S_FALSE;
    }
    const HRESULT hr = refresh->RequestRefresh(GetCookie());
    refresh->Release();
    // A refused request brings no answer: waiting for one would keep the
    // listener out of every ordinary refresh for good.
    if (FAILED(hr))
        m_pending = FALSE;
    return hr;
}

DWORD CHostNotifyListener::GetCookie() { return m_cookie; }

void CHostNotifyListener::OnHostRefresh(DWORD flags, DWORD cookie)
{
    if (cookie == GetCookie()) {
        if (m_pending) {
            RefreshFromHost(flags, cookie);
            m_pending = FALSE;
        }
    } else if (cookie == 0 && !m_pending) {
        RefreshFromHost(flags, cookie);
    }
    LONG next = m_refreshCount.load() + 1;
    if (next == 0x7FFFFFFF)
        next = 0;
    m_refreshCount = next;
}
