/*
 * Flushes the surface's queued state changes whatever the arguments.
 */
#include "HostNotifyDispatcher.h"

#include "ControlSurface.h"
#include "StateMgr.h"

void CHostNotifyDispatcher::Dispatch(DWORD, DWORD)
{
    if (CStateMgr* states = m_pSurface->GetStateMgr())
        states->FlushStates();
}
