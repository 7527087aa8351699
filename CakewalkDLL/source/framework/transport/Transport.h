#pragma once

class CControlSurface;

// Transport bindings of the surface.
class CTransport {
public:
    explicit CTransport(CControlSurface* owner) : m_pSurface(owner) {}

private:
    CControlSurface* m_pSurface;
};
