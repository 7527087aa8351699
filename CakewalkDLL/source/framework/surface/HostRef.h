#pragma once
// One host interface fetched through the surface for the calls of one scope,
// and released when the scope ends.
#include <windows.h>

#include "surface/ControlSurface.h"

template <class I>
class CHostRef {
public:
    using Getter = HRESULT (CControlSurface::*)(I**);

    CHostRef(CControlSurface* surface, Getter get)
    {
        m_result = surface ? (surface->*get)(&m_interface) : E_UNEXPECTED;
        if (SUCCEEDED(m_result) && !m_interface)
            m_result = E_UNEXPECTED;
    }
    ~CHostRef()
    {
        if (m_interface)
            m_interface->Release();
    }
    CHostRef(const CHostRef&) = delete;
    CHostRef& operator=(const CHostRef&) = delete;

    explicit operator bool() const { return m_interface != nullptr; }
    I* operator->() const { return m_interface; }
    I* Get() const { return m_interface; }
    // Why there is no interface: the getter's failure, or E_UNEXPECTED.
    HRESULT Result() const { return m_result; }

private:
    I* m_interface = nullptr;
    HRESULT m_result;
};

inline CHostRef<IHostMixer> HostMixerOf(CControlSurface* surface) { return {surface, &CControlSurface::GetHostMixer}; }
inline CHostRef<IHostRefresh> HostRefreshOf(CControlSurface* surface)
{
    return {surface, &CControlSurface::GetHostRefresh};
}
