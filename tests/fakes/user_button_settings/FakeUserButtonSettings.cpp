/*
 * Keeps the user-button settings in one process-wide store in memory. Setters write the value and
 * then append a text with their name and argument; getters read the store and leave no trace in
 * the call list. There is no locking, so calls must not overlap across threads.
 */
#include "FakeUserButtonSettings.h"

#include "glue/UserButtonSettings.h"

namespace fakesettings {

StoredSettings& Settings()
{
    static StoredSettings settings;
    return settings;
}

namespace {

void Record(const std::string& call) { Settings().calls.push_back(call); }

void StoreCommand(Function function, const char* setter, DWORD commandId)
{
    // The enum value is the array index: SetProjCommand(41) puts 41 into commands[1] and logs
    // "SetProjCommand 41".
    Settings().commands[function] = commandId;
    Record(std::string(setter) + " " + std::to_string(commandId));
}

}  // namespace
}  // namespace fakesettings

using namespace fakesettings;

void SetOpenPropertyPage(CControlSurfacePropPage* page)
{
    Settings().openPage = page;
    // The page is only tested for null, never dereferenced.
    Record(page ? "SetOpenPropertyPage page" : "SetOpenPropertyPage none");
}

void MarkMappingsSet()
{
    Settings().mappingsSet = 1;
    Record("MarkMappingsSet");
}

void SetUserCommand(DWORD commandId) { StoreCommand(kUser, "SetUserCommand", commandId); }
void SetProjCommand(DWORD commandId) { StoreCommand(kProj, "SetProjCommand", commandId); }
void SetShiftMixCommand(DWORD commandId) { StoreCommand(kShiftMix, "SetShiftMixCommand", commandId); }
void SetShiftProjCommand(DWORD commandId) { StoreCommand(kShiftProj, "SetShiftProjCommand", commandId); }
void SetShiftTrnsCommand(DWORD commandId) { StoreCommand(kShiftTrns, "SetShiftTrnsCommand", commandId); }

void SetLinkWai(BYTE link)
{
    // Stored unchanged, so 2 is logged as 2 while IsLinkWai reports true.
    Settings().linkWai = link;
    Record("SetLinkWai " + std::to_string(link));
}

DWORD AreMappingsSet() { return Settings().mappingsSet; }
DWORD GetUserCommand() { return Settings().commands[kUser]; }
DWORD GetProjCommand() { return Settings().commands[kProj]; }
DWORD GetShiftMixCommand() { return Settings().commands[kShiftMix]; }
DWORD GetShiftProjCommand() { return Settings().commands[kShiftProj]; }
DWORD GetShiftTrnsCommand() { return Settings().commands[kShiftTrns]; }
bool IsLinkWai() { return Settings().linkWai != 0; }
