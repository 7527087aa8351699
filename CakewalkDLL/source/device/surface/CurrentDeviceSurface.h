#pragma once
// The process-wide current device surface: the one that the settings glue
// (the property page's functions) reaches. The framework's refresh and
// transport hooks do not use it: they reach the device of the surface that
// calls them; nor does the settings refresh after a load or a save, which
// acts on the surface that loaded or saved.
//
// Build makes its surface current. A surface being destroyed leaves the
// surfaces of the process and waits until no glue call still uses it, so the
// glue never reaches a destroyed surface; the current one is then the surface
// built last among those that remain, or none.
class CGDSurface;

// The current surface, or null. For the glue, CDeviceSurfaceLease.
CGDSurface* GetDeviceSurface();
// Makes the surface current, also when it was built before.
void SetDeviceSurface(CGDSurface* surface);
// Called by a surface's destructor: the surface stops being reachable, then
// this returns once no lease holds it.
void ForgetDeviceSurface(CGDSurface* surface);

// The current surface, held for one glue call: it is not destroyed until the
// lease ends. A lease must not outlive its call, nor be taken by a thread
// that is destroying a surface. Taking and ending one allocates nothing.
// Inside a settings refresh (CSettingsRefreshScope) a lease taken on the
// refreshing thread is the refresh's surface instead.
class CDeviceSurfaceLease {
public:
    CDeviceSurfaceLease();
    ~CDeviceSurfaceLease();
    CDeviceSurfaceLease(const CDeviceSurfaceLease&) = delete;
    CDeviceSurfaceLease& operator=(const CDeviceSurfaceLease&) = delete;

    CGDSurface* Get() const { return m_surface; }
    CGDSurface* operator->() const { return m_surface; }
    explicit operator bool() const { return m_surface != nullptr; }

private:
    CGDSurface* m_surface;
    bool m_counted;  // taken from the built surfaces, which wait for it
};

// The settings refresh after a surface's load or save acts on that surface,
// whichever is current: while one of these lives, the glue calls of its
// thread (the open page's refresh among them) reach its surface. The control
// surface that loads or saves keeps its device alive through the refresh, so
// those calls hold it without a count. Scopes nest; each thread has its own.
class CSettingsRefreshScope {
public:
    explicit CSettingsRefreshScope(CGDSurface* surface);
    ~CSettingsRefreshScope();
    CSettingsRefreshScope(const CSettingsRefreshScope&) = delete;
    CSettingsRefreshScope& operator=(const CSettingsRefreshScope&) = delete;

private:
    CGDSurface* m_outer;
};
