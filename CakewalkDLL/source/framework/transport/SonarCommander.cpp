/*
 * Routes input values to host commands. AddCommand files each binding under its (message, value)
 * key and joins the message as a listener when the key is new; OnMsgValue looks the key up and
 * hands the first binding that may run to RunHostCommand. The map owns the bindings until the
 * commander is destroyed, so a pointer handed out by AddCommand lasts no longer than that.
 */
#include "transport/SonarCommander.h"

#include "midi/MidiMsg.h"
#include "surface/ControlSurface.h"

CSonarCommander::CSonarCommander(CControlSurface* surface) : CMidiMsgListener(kAbsolute), m_pSurface(surface) {}

CSonarCommander::~CSonarCommander() { RemoveAllCommands(); }

HRESULT CSonarCommander::AddCommand(CMidiMsg* msg, DWORD value, DWORD commandId, CommandBinding** binding)
{
    if (!msg)
        return E_POINTER;
    auto added = std::make_unique<CommandBinding>(commandId);
    // Taken before the move below, which leaves added empty.
    CommandBinding* handed = added.get();
    const CBindingKey key{msg, value};
    auto found = m_bindings.find(key);
    if (found != m_bindings.end()) {
        found->second.insert(std::move(added));
    } else {
        m_bindings[key].insert(std::move(added));
        msg->AddListener(this);
    }
    if (binding)
        *binding = handed;
    return S_OK;
}

HRESULT CSonarCommander::OnMsgValue(CMidiMsg* msg, int value)
{
    auto found = m_bindings.find(CBindingKey{msg, static_cast<DWORD>(value)});
    if (found == m_bindings.end())
        return S_FALSE;
    // The first match ends the search even when the host fails its command: later bindings are no
    // fallback.
    for (const auto& binding : found->second) {
        if (binding->conditions.AllConditionsHold(m_pSurface))
            return RunHostCommand(binding->commandId);
    }
    return S_FALSE;
}

HRESULT CSonarCommander::RunHostCommand(DWORD commandId)
{
    IHostCommands* commands = nullptr;
    const HRESULT got = m_pSurface ? m_pSurface->GetHostCommands(&commands) : E_UNEXPECTED;
    if (FAILED(got))
        return got;
    if (!commands)
        return E_UNEXPECTED;
    const HRESULT hr = commands->RunCommand(commandId);
    commands->Release();
    return hr;
}

void CSonarCommander::RemoveAllCommands()
{
    CMidiMsg* last = nullptr;
    for (const auto& entry : m_bindings) {
        // Keys are ordered by message first: each message once.
        if (entry.first.msg != last)
            entry.first.msg->RemoveListener(this);
        last = entry.first.msg;
    }
    m_bindings.clear();
}
