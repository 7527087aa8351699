#pragma once
// The command buttons of zone 8: port 1 runs Undo, or Save while the zone
// shift is held; port 2 runs Redo. Releases run nothing.
#include <windows.h>

#include <atomic>

#include "midi/MidiMsg.h"
#include "midi/MidiMsgListener.h"
#include "state/MultiStateListener.h"

class CControlSurface;

class CGDCommand : public CMidiMsgListener, public CMultiStateListener {
public:
    explicit CGDCommand(CControlSurface* surface);
    ~CGDCommand() override;

    // Runs the command of a press. The host's failure to give its commands
    // interface or to run the command is returned; otherwise S_OK.
    HRESULT OnMsgValue(CMidiMsg* msg, int value) override;
    int GetValueType() override { return kIntValue; }
    // Keeps the zone shift's value.
    HRESULT OnStateChange(DWORD stateId, int value) override;

private:
    std::atomic<int> m_zoneShift;
    CMidiMsg m_commandInput;
};
