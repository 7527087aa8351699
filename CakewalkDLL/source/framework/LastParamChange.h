#pragma once

class CControlSurface;

// Tells its listeners once, shortly after a burst of host parameter changes.
class CLastParamChange {
public:
    explicit CLastParamChange(CControlSurface* owner) : m_pSurface(owner) {}

private:
    CControlSurface* m_pSurface;
};
