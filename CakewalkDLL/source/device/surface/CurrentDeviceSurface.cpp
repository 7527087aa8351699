#include "surface/CurrentDeviceSurface.h"

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// One built device surface and the glue calls that hold it.
struct BuiltSurface {
    CGDSurface* surface;
    int leases;
    bool leaving;  // being destroyed: no new lease reaches it
};

struct BuiltSurfaces {
    std::mutex lock;
    std::condition_variable released;
    // In the order of their last Build. A surface is added once, when it is
    // first built, so leases and refreshes never grow the list.
    std::vector<BuiltSurface> surfaces;

    // Under the lock. Entries move when others come or go: find again after
    // every wait.
    std::vector<BuiltSurface>::iterator Find(CGDSurface* surface)
    {
        return std::find_if(surfaces.begin(), surfaces.end(),
                            [surface](const BuiltSurface& built) { return built.surface == surface; });
    }

    // Under the lock: the surface built last that is not being destroyed.
    BuiltSurface* Current()
    {
        auto current =
            std::find_if(surfaces.rbegin(), surfaces.rend(), [](const BuiltSurface& built) { return !built.leaving; });
        return current == surfaces.rend() ? nullptr : &*current;
    }
};

BuiltSurfaces& Built()
{
    static BuiltSurfaces built;
    return built;
}

// The surface whose settings refresh runs on a thread, in a Win32 TLS slot
// (a C++ thread_local would allocate on a thread's first lease). Without a
// slot the refresh's glue calls reach the current surface.
class RefreshingSurfaceSlot {
public:
    RefreshingSurfaceSlot() : m_index(TlsAlloc()) {}
    ~RefreshingSurfaceSlot()
    {
        if (m_index != TLS_OUT_OF_INDEXES)
            TlsFree(m_index);
    }
    RefreshingSurfaceSlot(const RefreshingSurfaceSlot&) = delete;
    RefreshingSurfaceSlot& operator=(const RefreshingSurfaceSlot&) = delete;

    CGDSurface* Get() const
    {
        return m_index == TLS_OUT_OF_INDEXES ? nullptr : static_cast<CGDSurface*>(TlsGetValue(m_index));
    }
    void Set(CGDSurface* surface)
    {
        if (m_index != TLS_OUT_OF_INDEXES)
            TlsSetValue(m_index, surface);
    }

private:
    const DWORD m_index;
};

RefreshingSurfaceSlot& Refreshing()
{
    static RefreshingSurfaceSlot slot;
    return slot;
}

}  // namespace

CGDSurface* GetDeviceSurface()
{
    BuiltSurfaces& built = Built();
    std::lock_guard<std::mutex> guard(built.lock);
    const BuiltSurface* current = built.Current();
    return current ? current->surface : nullptr;
}

void SetDeviceSurface(CGDSurface* surface)
{
    if (!surface)
        return;
    BuiltSurfaces& built = Built();
    std::lock_guard<std::mutex> guard(built.lock);
    auto known = built.Find(surface);
    if (known == built.surfaces.end())
        built.surfaces.push_back({surface, 0, false});
    else
        std::rotate(known, known + 1, built.surfaces.end());
}

void ForgetDeviceSurface(CGDSurface* surface)
{
    BuiltSurfaces& built = Built();
    std::unique_lock<std::mutex> guard(built.lock);
    auto known = built.Find(surface);
    if (known == built.surfaces.end())
        return;
    known->leaving = true;
    built.released.wait(guard, [&] { return built.Find(surface)->leases == 0; });
    built.surfaces.erase(built.Find(surface));
}

CDeviceSurfaceLease::CDeviceSurfaceLease() : m_surface(Refreshing().Get()), m_counted(false)
{
    if (m_surface)
        return;
    m_counted = true;
    BuiltSurfaces& built = Built();
    std::lock_guard<std::mutex> guard(built.lock);
    BuiltSurface* current = built.Current();
    m_surface = current ? current->surface : nullptr;
    if (current)
        ++current->leases;
}

CDeviceSurfaceLease::~CDeviceSurfaceLease()
{
    if (!m_surface || !m_counted)
        return;
    BuiltSurfaces& built = Built();
    {
        std::lock_guard<std::mutex> guard(built.lock);
        --built.Find(m_surface)->leases;
    }
    built.released.notify_all();
}

CSettingsRefreshScope::CSettingsRefreshScope(CGDSurface* surface) : m_outer(Refreshing().Get())
{
    Refreshing().Set(surface);
}

CSettingsRefreshScope::~CSettingsRefreshScope() { Refreshing().Set(m_outer); }
