#pragma once
// Enables exactly one of several states according to the value of a watched
// state: whenever the watched state is told a value, the state registered
// for that value is enabled and every other registered state disabled.
#include <windows.h>

#include <map>

#include "state/StateListener.h"

class CStateShifter;

class CStateShifterMux : public CStateListener {
public:
    CStateShifterMux(CControlSurface* surface, DWORD watchedId);

    // S_OK, or E_UNEXPECTED when a state is already registered for the
    // value (the first stays); E_POINTER for a null state. Nothing is
    // enabled or disabled until the watched state is next told a value.
    HRESULT AddShifter(CStateShifter* shifter, int value);

    HRESULT OnStateChange(int value) override;

private:
    std::map<int, CStateShifter*> m_shifters;  // not owned
};
