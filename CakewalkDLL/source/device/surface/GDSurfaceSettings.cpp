// The user-button settings: the property page stores the five user commands
// and the WAI link in the settings states, and the user-button updates copy
// the commands into the button and LED-state tables.
#include "GlidedeckProtocol.h"
#include "commands/CommandNameTable.h"
#include "state/StateShifter.h"
#include "surface/ButtonState.h"
#include "surface/ButtonTables.h"
#include "surface/DeviceCommands.h"
#include "surface/SurfaceStates.h"
#include "surface/GDSurface.h"

namespace {

// Where each user-button update puts its setting.
struct UserButtonField {
    DWORD setting;
    BYTE button;
    bool shifted;  // the Shift command, else the command
    int ledRow;    // the LED-state row whose key it is
};

enum UserButtonUpdate { kUser, kProj, kShiftMix, kShiftProj, kShiftTrns, kUserButtonUpdates };

namespace Button = Glidedeck::Button;
const UserButtonField kUserButtonFields[kUserButtonUpdates] = {
    {DeviceState::kUserCommand, Button::kOut, false, kFirstUserLedRow + 4},
    {DeviceState::kProjCommand, Button::kEdit, false, kFirstUserLedRow + 3},
    {DeviceState::kShiftMixCommand, Button::kMix, true, kFirstUserLedRow + 2},
    {DeviceState::kShiftProjCommand, Button::kEdit, true, kFirstUserLedRow + 1},
    {DeviceState::kShiftTrnsCommand, Button::kTrns, true, kFirstUserLedRow},
};

}  // namespace

int CGDSurface::SettingValue(DWORD id) const
{
    if (id >= DeviceState::kFirstSetting && id <= DeviceState::kLastSetting) {
        const auto& setting = m_settings[id - DeviceState::kFirstSetting];
        return setting ? setting->GetValue() : 0;
    }
    return 0;
}

void CGDSurface::SetSettingState(DWORD id, DWORD value)
{
    if (const auto& setting = m_settings[id - DeviceState::kFirstSetting])
        setting->SetValue(static_cast<int>(value));
}

void CGDSurface::UpdateUserField(int update)
{
    const UserButtonField& field = kUserButtonFields[update];
    if (!m_settings[field.setting - DeviceState::kFirstSetting])
        return;
    // A setting is stored as loaded, whatever it holds; only a command of the
    // table reaches the buttons. Anything else (a device command such as
    // 20005, which would write automation) counts as no command.
    const DWORD stored = static_cast<DWORD>(SettingValue(field.setting));
    const DWORD command = IsTableCommand(stored) ? stored : HostCommand::kNone;
    if (ButtonRow* row = FindButtonRow(field.button))
        (field.shifted ? row->shiftCommand : row->command) = command;
    LedStates()[field.ledRow].key = command;
}

void CGDSurface::MarkMappingsSet() { SetSettingState(DeviceState::kUserMappingsStored, 1); }

void CGDSurface::StoreUserCommand(int update, DWORD commandId)
{
    SetSettingState(kUserButtonFields[update].setting, commandId);
    UpdateUserField(update);
}

void CGDSurface::SetUserCommand(DWORD commandId) { StoreUserCommand(kUser, commandId); }
void CGDSurface::SetProjCommand(DWORD commandId) { StoreUserCommand(kProj, commandId); }
void CGDSurface::SetShiftMixCommand(DWORD commandId) { StoreUserCommand(kShiftMix, commandId); }
void CGDSurface::SetShiftProjCommand(DWORD commandId) { StoreUserCommand(kShiftProj, commandId); }
void CGDSurface::SetShiftTrnsCommand(DWORD commandId) { StoreUserCommand(kShiftTrns, commandId); }

DWORD CGDSurface::AreMappingsSet() { return static_cast<DWORD>(SettingValue(DeviceState::kUserMappingsStored)); }
DWORD CGDSurface::GetUserCommand() { return static_cast<DWORD>(SettingValue(DeviceState::kUserCommand)); }
DWORD CGDSurface::GetProjCommand() { return static_cast<DWORD>(SettingValue(DeviceState::kProjCommand)); }
DWORD CGDSurface::GetShiftMixCommand() { return static_cast<DWORD>(SettingValue(DeviceState::kShiftMixCommand)); }
DWORD CGDSurface::GetShiftProjCommand() { return static_cast<DWORD>(SettingValue(DeviceState::kShiftProjCommand)); }
DWORD CGDSurface::GetShiftTrnsCommand() { return static_cast<DWORD>(SettingValue(DeviceState::kShiftTrnsCommand)); }

void CGDSurface::SetLinkWai(BYTE link) { SetSettingState(DeviceState::kWaiLink, link); }

bool CGDSurface::IsLinkWai() { return SettingValue(DeviceState::kWaiLink) != 0; }

BYTE CGDSurface::IsAutomationEnabled() { return ButtonState().automationEnabled ? 1 : 0; }

void CGDSurface::UpdateUserButtons()
{
    UpdateUserButton();
    UpdateProjButton();
    UpdateShiftMixButton();
    UpdateShiftProjButton();
    UpdateShiftTrnsButton();
}

void CGDSurface::UpdateUserButton() { UpdateUserField(kUser); }
void CGDSurface::UpdateProjButton() { UpdateUserField(kProj); }
void CGDSurface::UpdateShiftMixButton() { UpdateUserField(kShiftMix); }
void CGDSurface::UpdateShiftProjButton() { UpdateUserField(kShiftProj); }
void CGDSurface::UpdateShiftTrnsButton() { UpdateUserField(kShiftTrns); }
