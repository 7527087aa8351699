#include "surface/CurrentDeviceSurface.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace {

struct CurrentSurface {
    std::mutex lock;
    std::condition_variable released;
    CGDSurface* current = nullptr;
    std::map<CGDSurface*, int> leases;  // surfaces in use by glue calls
};

CurrentSurface& Current()
{
    static CurrentSurface current;
    return current;
}

}  // namespace

CGDSurface* GetDeviceSurface()
{
    std::lock_guard<std::mutex> guard(Current().lock);
    return Current().current;
}

void SetDeviceSurface(CGDSurface* surface)
{
    std::lock_guard<std::mutex> guard(Current().lock);
    Current().current = surface;
}

void ForgetDeviceSurface(CGDSurface* surface)
{
    CurrentSurface& c = Current();
    std::unique_lock<std::mutex> guard(c.lock);
    if (c.current == surface)
        c.current = nullptr;
    c.released.wait(guard, [&] { return c.leases.find(surface) == c.leases.end(); });
}

CDeviceSurfaceLease::CDeviceSurfaceLease()
{
    CurrentSurface& c = Current();
    std::lock_guard<std::mutex> guard(c.lock);
    m_surface = c.current;
    if (m_surface)
        ++c.leases[m_surface];
}

CDeviceSurfaceLease::~CDeviceSurfaceLease()
{
    if (!m_surface)
        return;
    CurrentSurface& c = Current();
    {
        std::lock_guard<std::mutex> guard(c.lock);
        auto held = c.leases.find(m_surface);
        if (--held->second == 0)
            c.leases.erase(held);
    }
    c.released.notify_all();
}
