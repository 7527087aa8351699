/*
 * Ties a state's registration to its lifetime, so the surface must outlive it, and clamps each
 * value set.
 */
#include "StateShifter.h"

#include <algorithm>

#include "ControlSurface.h"
#include "StateMgr.h"

CStateShifter::CStateShifter(CControlSurface* surface, DWORD id, int initial)
    : m_pSurface(surface), m_id(id), m_value(initial)
{
    if (CStateMgr* states = m_pSurface->GetStateMgr())
        states->RegisterState(this);
}

CStateShifter::~CStateShifter()
{
    if (CStateMgr* states = m_pSurface->GetStateMgr())
        states->UnregisterState(this);
}

HRESULT CStateShifter::SetValue(int value)
{
    // The bounds may come in either order: with 10 and 2, 12 becomes 10.
    m_value = std::min(std::max(value, std::min(m_min, m_max)), std::max(m_min, m_max));
    return S_OK;
}
