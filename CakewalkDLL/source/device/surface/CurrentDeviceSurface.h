#pragma once
// The process-wide current device surface: the one that the glue (the
// settings functions of the property page and the hooks of the framework)
// reaches. Build makes its surface current. A surface being destroyed stops
// being current and waits until no glue call still uses it, so the glue never
// reaches a destroyed surface; GetDeviceSurface then answers null until the
// next Build of any surface.
class CGDSurface;

// The current surface, or null. For the glue, CDeviceSurfaceLease.
CGDSurface* GetDeviceSurface();
void SetDeviceSurface(CGDSurface* surface);
// Called by a surface's destructor: clears it when it is current, then
// returns once no lease holds it.
void ForgetDeviceSurface(CGDSurface* surface);

// The current surface, held for one glue call: it is not destroyed until the
// lease ends. A lease must not outlive its call, nor be taken by a thread
// that is destroying a surface.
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
};
