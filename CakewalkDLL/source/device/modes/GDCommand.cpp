/*
 * Turns presses of zone 8's command buttons into host commands. Presses arrive through OnMsgValue,
 * which picks the command from the port value and from the zone shift that OnStateChange last
 * stored, then runs it through the host's commands interface.
 */
#include "modes/GDCommand.h"

#include "GlidedeckProtocol.h"
#include "messages/ZoneMessages.h"
#include "surface/ControlSurface.h"
#include "surface/DeviceCommands.h"
#include "surface/HostRef.h"
#include "surface/SurfaceStates.h"

namespace {
namespace Port = Glidedeck::ShiftZonePort;
}  // namespace

CGDCommand::CGDCommand(CControlSurface* surface)
    : CMidiMsgListener(kAbsolute),
      CMultiStateListener(surface),
      m_zoneShift(DeviceState::kZoneShiftOff),
      m_commandInput(surface)
{
    ConfigureZoneSwitch(m_commandInput, Glidedeck::Zone::kShift);
    m_commandInput.AddListener(this);
    Subscribe(DeviceState::kZoneShift);
}

CGDCommand::~CGDCommand()
{
    // Detached while the message still exists; members are destroyed only after this body.
    m_commandInput.RemoveListener(this);
    UnsubscribeAll();
}

HRESULT CGDCommand::OnMsgValue(CMidiMsg*, int value)
{
    CHostRef<IHostCommands> commands(GetSurface(), &CControlSurface::GetHostCommands);
    if (!commands)
        return commands.Result();
    DWORD command = HostCommand::kNone;
    if (value == Port::kUndo)
        command = m_zoneShift == 0 ? HostCommand::kFileSave : HostCommand::kUndo;
    else if (value == Port::kRedo)
        command = HostCommand::kRedo;
    // Releases and unassigned ports end here.
    if (command == HostCommand::kNone)
        return S_OK;
    const HRESULT hr = commands->RunCommand(command);
    // Success codes other than S_OK, such as S_FALSE, are folded into S_OK.
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CGDCommand::OnStateChange(DWORD stateId, int value)
{
    if (stateId == DeviceState::kZoneShift)
        m_zoneShift = value;
    return S_OK;
}
