/*
 * Turns each value reported by the watched state into enable calls on the mapped states.
 */
#include "state/StateShifterMux.h"

#include "state/StateShifter.h"

CStateShifterMux::CStateShifterMux(CControlSurface* surface, DWORD watchedId) : CStateListener(surface, watchedId) {}

HRESULT CStateShifterMux::AddShifter(CStateShifter* shifter, int value)
{
    if (!shifter)
        return E_POINTER;
    return m_shifters.emplace(value, shifter).second ? S_OK : E_UNEXPECTED;
}

HRESULT CStateShifterMux::OnStateChange(int value)
{
    // With no entry for value, every mapped state is told FALSE.
    for (const auto& entry : m_shifters)
        entry.second->SetEnabled(entry.first == value ? TRUE : FALSE);
    return S_OK;
}
