#pragma once
// Binds configured MIDI messages to host commands: each (message, value) key
// carries one or more commands, each with its own conditions on the surface's
// numbered states, and input on a key runs the first command whose
// conditions hold. Keys match their value exactly.
#include <windows.h>

#include <map>
#include <memory>
#include <set>

#include "midi/MidiMsgListener.h"
#include "transport/BindingKeyLess.h"
#include "transport/CommandBinding.h"

class CControlSurface;
class CMidiMsg;

class CSonarCommander : public CMidiMsgListener {
public:
    explicit CSonarCommander(CControlSurface* surface);
    virtual ~CSonarCommander();
    CSonarCommander(const CSonarCommander&) = delete;
    CSonarCommander& operator=(const CSonarCommander&) = delete;

    // Adds a command to the key (msg, value); the binding is handed back
    // through binding (when given) for its conditions. S_OK; E_POINTER for a
    // null message.
    HRESULT AddCommand(CMidiMsg* msg, DWORD value, DWORD commandId, CommandBinding** binding);
    // Runs the first command of the key whose conditions hold: the host's
    // result, or S_FALSE when none ran.
    HRESULT OnMsgValue(CMidiMsg* msg, int value) override;
    int GetValueType() override { return kIntValue; }
    // The host's result, or the failure of getting its commands interface.
    HRESULT RunHostCommand(DWORD commandId);

private:
    // The bindings of one key, ordered by their addresses: the order in which
    // they are tried.
    using Bindings = std::set<std::unique_ptr<CommandBinding>>;

    void RemoveAllCommands();

    std::map<CBindingKey, Bindings, BindingKeyLess> m_bindings;
    CControlSurface* m_pSurface;
};
