// The command buttons of zone 8 through the surface: B0 0F 08, B0 2F 41
// runs Undo, or Save while the zone shift (B0 2F 40) is held; B0 2F 42 runs
// Redo either way; releases run nothing.
#include <vector>

#include "ModesTestSupport.h"

using namespace modestest;

TEST_F(ModesTest, ZoneEightCommandButtonsRunTheirHostCommands)
{
    ConnectQuietly();
    struct Case {
        const char* name;
        bool zoneShift;
        BYTE port;
        std::vector<DWORD> commands;
    };
    const Case cases[] = {
        {"Undo", false, 0x41, {41}},        {"Save with the zone shift", true, 0x41, {3}},
        {"Redo", false, 0x42, {152}},       {"Redo with the zone shift", true, 0x42, {152}},
        {"Undo released", false, 0x01, {}}, {"Save released", true, 0x01, {}},
        {"Redo released", false, 0x02, {}}, {"encoder mode: no command", false, 0x45, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.zoneShift)
            HoldZoneShift();
        host.ClearCalls();
        Zone(kShiftZone, c.port);
        EXPECT_EQ(c.commands, Commands());
        if (c.zoneShift)
            ReleaseZoneShift();
    }
}

TEST_F(ModesTest, CommandRefusedByTheHostChangesNothingElse)
{
    ConnectQuietly();
    host.runCommandResult = E_FAIL;
    Zone(kShiftZone, 0x41);
    Zone(kShiftZone, 0x42);
    EXPECT_EQ((std::vector<DWORD>{41, 152}), Commands());
    host.runCommandResult = S_OK;
    Zone(kShiftZone, 0x41);
    EXPECT_EQ((std::vector<DWORD>{41, 152, 41}), Commands()) << "the next press runs as before";
}
