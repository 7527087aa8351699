#pragma once
// Base of every object that mirrors host state on the surface. The surface's
// dispatcher hands it the host's refreshes whose mask shares a bit with its
// own or that carry its cookie. After asking the host for a refresh of its
// own it sits out ordinary refreshes until the host answers with its cookie.
#include <windows.h>

#include <atomic>

class CControlSurface;

class CHostNotifyListener {
public:
    // Refresh masks of the host's fdwRefresh.
    static constexpr DWORD kMixerMask = 1;
    static constexpr DWORD kTransportMask = 2;
    static constexpr DWORD kStripCountMask = 4;

    CHostNotifyListener(DWORD flags, CControlSurface* surface);
    virtual ~CHostNotifyListener();
    CHostNotifyListener(const CHostNotifyListener&) = delete;
    CHostNotifyListener& operator=(const CHostNotifyListener&) = delete;

    // What the subclass re-reads from the host; the result is ignored.
    virtual HRESULT RefreshFromHost(DWORD flags, DWORD cookie) = 0;
    // Asks the host for a refresh carrying this listener's cookie: S_FALSE
    // while one is pending, E_UNEXPECTED without the host's refresh
    // interface, else the host's result. Only a request the host accepted
    // leaves the listener pending.
    virtual HRESULT RequestRefresh();
    // Non-zero, and distinct from every other live listener's.
    virtual DWORD GetCookie();
    // The dispatcher's entry point.
    virtual void OnHostRefresh(DWORD flags, DWORD cookie);

    DWORD GetFlags() const { return m_flags; }
    BOOL IsPending() const { return m_pending.load(); }
    // Notifications received, 0 .. 0x7FFFFFFE, then 0 again.
    LONG GetRefreshCount() const { return m_refreshCount.load(); }
    CControlSurface* GetSurface() const { return m_pSurface; }

protected:
    // Lets a subclass restart the count it spreads its work by.
    void SetRefreshCount(LONG count) { m_refreshCount = count; }

private:
    DWORD m_flags;
    std::atomic<BOOL> m_pending{FALSE};
    CControlSurface* m_pSurface;
    std::atomic<LONG> m_refreshCount{0};
    DWORD m_cookie;
};
