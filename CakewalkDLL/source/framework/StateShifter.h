/*
 * Holds one integer that SetValue keeps within bounds; the initial value and later bound changes
 * are not clamped.
 */
#pragma once
#include <windows.h>

class CControlSurface;

// A numbered integer state, registered with its surface's state manager.
class CStateShifter {
public:
    CStateShifter(CControlSurface* surface, DWORD id, int initial);
    virtual ~CStateShifter();
    DWORD GetId() const { return m_id; }
    int GetValue() const { return m_value; }
    HRESULT SetValue(int value);
    void SetMin(int value) { m_min = value; }
    void SetMax(int value) { m_max = value; }

private:
    CControlSurface* m_pSurface;
    DWORD m_id;
    int m_value;
    // Until a bound is set, SetValue stores 0 for any input.
    int m_min = 0;
    int m_max = 0;
};
