#include "surface/CurrentDeviceSurface.h"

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

CDeviceSurfaceLease::CDeviceSurfaceLease()
{
    BuiltSurfaces& built = Built();
    std::lock_guard<std::mutex> guard(built.lock);
    BuiltSurface* current = built.Current();
    m_surface = current ? current->surface : nullptr;
    if (current)
        ++current->leases;
}

CDeviceSurfaceLease::~CDeviceSurfaceLease()
{
    if (!m_surface)
        return;
    BuiltSurfaces& built = Built();
    {
        std::lock_guard<std::mutex> guard(built.lock);
        --built.Find(m_surface)->leases;
    }
    built.released.notify_all();
}
