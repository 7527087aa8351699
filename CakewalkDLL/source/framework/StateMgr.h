/*
 * Keeps a surface's states by id and holds changes back until a flush. States add and remove
 * themselves as they are built and destroyed.
 */
#pragma once
#include <windows.h>
#include <objidl.h>

#include <map>

class CControlSurface;
class CStateShifter;

// Registry of the surface's numbered states and their queued changes.
class CStateMgr {
public:
    explicit CStateMgr(CControlSurface* owner) : m_pSurface(owner) {}
    int RegisterState(CStateShifter* state);
    int UnregisterState(CStateShifter* state);
    CStateShifter* FindState(DWORD id) const;
    // Within one flush the last value per id wins: 3 then 7 applies only 7.
    void SetState(DWORD id, int value) { m_pending[id] = value; }
    void FlushStates();
    bool IsUnchanged() const { return true; }
    HRESULT SaveStates(IStream*, BOOL, const GUID*) { return S_OK; }
    HRESULT LoadStates(IStream*, const GUID*) { return S_OK; }

private:
    CControlSurface* m_pSurface;
    std::map<DWORD, CStateShifter*> m_states;
    std::map<DWORD, int> m_pending;
};
