// The host commands offered for the user buttons: every row checked against
// the list as written down independently here, byte for byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "commands/CommandNameTable.h"

namespace help_test {
namespace {

using ::testing::ElementsAre;

// Stands for "no such row" in both the lookup result and the expected values. It is negative
// because row 0 is a real row, the one that reads "No Command Assigned ", so 0 could not mark a
// miss.
const int kNoRow = -1;

// One expected row. The expectations are kept apart from the table under test, so an edit to that
// table alone makes the comparison fail.
struct ListedRow {
    // Position written out by hand although the array index already gives it, so that a row
    // dropped or inserted in the long list below is noticed at that very place.
    int row;
    DWORD commandId;
    // Compared with its blanks, dots and spelling as they stand, so trailing blanks in the list
    // below are part of the expectation.
    const char* name;
};

// The rows as listed, with their positions.
const ListedRow kListedRows[] = {
    {0, 0, "No Command Assigned "},
    {1, 1, "File | New..."},
    {2, 2, "File | Open..."},
    {3, 173, "File | Close"},
    {4, 3, "File | Save"},
    {5, 4, "File | Save As..."},
    {6, 125, "File | Info..."},
    {7, 271, "File | Project Audio Files..."},
    {8, 119, "File | Import | Audio..."},
    {9, 194, "File | Import | Video..."},
    {10, 198, "File | Export | Audio..."},
    {11, 195, "File | Export | Video..."},
    {12, 287, "File | Export | OMF..."},
    {13, 12, "File | Last 1"},
    {14, 13, "File | Last 2"},
    {15, 14, "File | Last 3"},
    {16, 15, "File | Last 4"},
    {17, 10, "File | Exit"},
    {18, 8, "File | More | Print..."},
    {19, 7, "File | More | Print Preview"},
    {20, 9, "File | More | Print Setup..."},
    {21, 41, "Edit | Undo"},
    {22, 152, "Edit | Redo"},
    {23, 174, "Edit | History"},
    {24, 30, "Edit | Select | All"},
    {25, 31, "Edit | Select | None"},
    {26, 26, "Edit | Select | From = Now"},
    {27, 27, "Edit | Select | Thru = Now"},
    {28, 28, "Edit | Select | From = Start"},
    {29, 29, "Edit | Select | Thru = End"},
    {30, 43, "Edit | Cut..."},
    {31, 42, "Edit | Copy..."},
    {32, 44, "Edit | Paste..."},
    {33, 164, "Edit | Delete..."},
    {34, 233, "Edit | Bounce to Clip(s)"},
    {35, 196, "Edit | Bounce to Track(s)..."},
    {36, 238, "Edit | Split..."},
    {37, 131, "Process | Audio | Remove Silence..."},
    {38, 135, "Process | Audio | Normalize..."},
    {39, 136, "Process | Audio | Fade/Envelope..."},
    {40, 137, "Process | Audio | Crossfade..."},
    {41, 130, "Process | Audio | Reverse"},
    {42, 46, "Process | Quantize..."},
    {43, 124, "Process | Groove Quantize..."},
    {44, 51, "Process | Transpose..."},
    {45, 49, "Process | Slide..."},
    {46, 47, "Process | Interpolate..."},
    {47, 48, "Process | Length..."},
    {48, 111, "Process | Scale Velocity..."},
    {49, 50, "Process | Retrograde"},
    {50, 52, "Process | Fit to Time..."},
    {51, 53, "Process | Fit Improvisation"},
    {52, 54, "Process | More | Run CAL..."},
    {53, 75, "Views | Piano Roll"},
    {54, 74, "Views | Event List"},
    {55, 76, "Views | Staff"},
    {56, 241, "Views | Loop Construction"},
    {57, 127, "Views | Lyrics"},
    {58, 242, "Views | Loop Explorer"},
    {59, 106, "Views | Console"},
    {60, 274, "Views | Synth Rack"},
    {61, 193, "Views | Video"},
    {62, 128, "Views | Big Time"},
    {63, 105, "Views | Markers"},
    {64, 103, "Views | Tempo"},
    {65, 104, "Views | Meter/Key"},
    {66, 108, "Views | Sysx"},
    {67, 150, "Views | Layouts..."},
    {68, 244, "Views | Toolbars..."},
    {69, 177, "Views | Toolbars | Standard"},
    {70, 178, "Views | Toolbars | Loop/Auto Shuttle"},
    {71, 179, "Views | Toolbars | Markers"},
    {72, 180, "Views | Toolbars | Position"},
    {73, 181, "Views | Toolbars | Record"},
    {74, 182, "Views | Toolbars | Select"},
    {75, 183, "Views | Toolbars | Sync"},
    {76, 184, "Views | Toolbars | Tempo"},
    {77, 185, "Views | Toolbars | Transport"},
    {78, 187, "Views | Show/Hide Toolbars"},
    {79, 118, "Insert | Bank/Patch Change..."},
    {80, 121, "Insert | Meter/Key Change..."},
    {81, 120, "Insert | Tempo Change..."},
    {82, 175, "Insert | Time/Measures..."},
    {83, 151, "Insert | Marker..."},
    {84, 123, "Insert | Series of Tempos..."},
    {85, 234, "Insert | Audio Track"},
    {86, 235, "Insert | MIDI Track"},
    {87, 16, "Transport | Play"},
    {88, 17, "Transport | Record"},
    {89, 18, "Transport | Rewind"},
    {90, 170, "Transport | Stop"},
    {91, 263, "Transport | Run Audio"},
    {92, 113, "Transport | Reset"},
    {93, 20, "Transport | Record Options..."},
    {94, 22, "Transport | Loop and Auto Shuttle..."},
    {95, 21, "Transport | More | Reject Loop Take"},
    {96, 32, "Go | Time..."},
    {97, 33, "Go | From"},
    {98, 34, "Go | Thru"},
    {99, 35, "Go | Beginning"},
    {100, 36, "Go | End"},
    {101, 37, "Go | Previous Measure"},
    {102, 38, "Go | Next Measure"},
    {103, 168, "Go | Previous Marker"},
    {104, 169, "Go | Next Marker"},
    {105, 39, "Go | Search..."},
    {106, 40, "Go | Search Next"},
    {107, 56, "Tracks | Property | Name..."},
    {108, 63, "Tracks | Property | Outputs..."},
    {109, 171, "Tracks | Property | Inputs..."},
    {110, 64, "Tracks | Property | Channel..."},
    {111, 61, "Tracks | Property | Key+..."},
    {112, 62, "Tracks | Property | Vel+..."},
    {113, 60, "Tracks | Property | Time+..."},
    {114, 126, "Tracks | Property | Bank..."},
    {115, 65, "Tracks | Property | Patch..."},
    {116, 66, "Tracks | Property | Volume..."},
    {117, 67, "Tracks | Property | Pan..."},
    {118, 57, "Tracks | Mute"},
    {119, 58, "Tracks | Archive"},
    {120, 72, "Tracks | Solo"},
    {121, 172, "Tracks | Arm for Recording"},
    {122, 247, "Tracks | Automation Write Enable"},
    {123, 288, "Tracks | Input Monitor/Echo"},
    {124, 68, "Tracks | Clone.."},
    {125, 248, "Tracks | Delete"},
    {126, 70, "Tracks | Wipe"},
    {127, 249, "Tracks | Hide"},
    {128, 71, "Tracks | Sort..."},
    {129, 98, "Options | MIDI Devices..."},
    {130, 176, "Options | Instruments..."},
    {131, 149, "Options | Audio..."},
    {132, 94, "Options | Global... "},
    {133, 89, "Options | Project..."},
    {134, 102, "Options | Colors..."},
    {135, 100, "Options | Key Bindings..."},
    {136, 101, "Options | Initialization File..."},
    {137, 272, "Options | Drum Map Manager..."},
    {138, 86, "Windows | Cascade"},
    {139, 84, "Windows | Tile In Rows"},
    {140, 85, "Windows | Tile In Columns"},
    {141, 88, "Windows | Arange Icons"},
    {142, 188, "Help | Help topics"},
    {143, 189, "Help | View README.RTF"},
    {144, 190, "Help | Quick Start..."},
    {145, 252, "Help | Keyboard Shortcuts"},
    {146, 191, "Help | Tip of the Day..."},
    {147, 257, "Help | SONAR on the Web"},
    {148, 11, "Help | About SONAR... "},
    {149, 253, "Update URL"},
    {150, 254, "FAQ URL"},
    {151, 255, "Support URL"},
    {152, 256, "Newsgroups_URL "},
    {153, 192, "SONAR URL"},
    {154, 167, "Pitch Detection"},
    {155, 220, "Snap to Grid"},
    {156, 142, "Event Filter"},
    {157, 143, "Select by Time"},
    {158, 145, "Clean Audio Folder"},
    {159, 197, "Change Audio Format"},
    {160, 264, "Track Manager"},
    {161, 211, "Track Properties"},
    {162, 186, "Show/Hide Transport"},
    {163, 275, "Metronome During Playback"},
    {164, 276, "Metronome During Record"},
    {165, 215, "Set Loop from Selection"},
    {166, 216, "Select Loop Region"},
    {167, 217, "Loop Toggle"},
    {168, 218, "Set Punch from Selection"},
    {169, 219, "Select Punch Region"},
    {170, 222, "Drag and Drop Options"},
    {171, 221, "Clip View Options"},
    {172, 223, "Clip Properties"},
    {173, 261, "Lower Groove Clip Pitch"},
    {174, 262, "Raise Groove Clip Pitch"},
    {175, 224, "Create Volume Envelope"},
    {176, 225, "Create Pan Envelope"},
    {177, 226, "Show All Envelopes"},
    {178, 227, "Hide All Envelopes"},
    {179, 228, "Show All Volume Envelopes"},
    {180, 229, "Show All Pan Envelopes"},
    {181, 230, "Show All Plugin Envelopes"},
    {182, 231, "Show All Automated Mute Envelopes"},
    {183, 232, "Show All MIDI Envelopes "},
    {184, 273, "Show All Aux Send Envelopes"},
    {185, 240, "Select Track Envelopes with Clips"},
    {186, 245, "Enable/Disable Automation Recording"},
    {187, 265, "Enable/Disable Automatic Crossfades"},
    {188, 267, "Automation Static Mode"},
    {189, 283, "Automation Snapshot"},
    {190, 284, "Unarm All Automation"},
    {191, 277, "Internal Sync "},
    {192, 278, "MIDI Sync"},
    {193, 279, "SMPTE Sync"},
    {194, 280, "Audio Sync"},
    {195, 289, "Transmit MIDI Clock"},
    {196, 290, "Transmit MTC"},
};

// Scans the table from the top and returns the index of the first row with this id, or kNoRow
// after the last row. Id 170, for instance, is met at row 90. Were an id listed twice, the later
// row could never be found this way; EveryIdOnceWithinTheHostsRange rules that out.
int RowOfCommand(DWORD commandId)
{
    for (int row = 0; row < CommandNameCount; ++row) {
        if (CommandNameTable[row].commandId == commandId)
            return row;
    }
    return kNoRow;
}

// Walks the independent list and checks id and name of the table row at the same position. The two
// sizes are checked first, so together they show that the table has these rows, in this order, and
// no others.
TEST(CommandNameTableTest, HasTheListedRowsByteForByte)
{
    // Fatal on purpose: the loop below indexes the table up to row 196, which a shorter table
    // would not have.
    ASSERT_EQ(197, CommandNameCount);
    // Without this check, rows missing at the end of the expected list would simply go uncompared.
    ASSERT_EQ(197u, std::size(kListedRows));
    for (const ListedRow& listed : kListedRows) {
        SCOPED_TRACE(listed.name);
        // The loop variable is a reference, so the pointer difference is the entry's index. If the
        // entry for row 3 were lost, the one marked 4 would stand at index 3 and the test would
        // stop here, instead of reporting a mismatch for each row after it.
        ASSERT_EQ(&listed - kListedRows, listed.row);
        EXPECT_EQ(listed.commandId, CommandNameTable[listed.row].commandId);
        // Wrapped in std::string to compare characters; on two plain char pointers EXPECT_EQ would
        // compare addresses.
        EXPECT_EQ(std::string(listed.name), std::string(CommandNameTable[listed.row].name));
    }
}

// Collects the rows whose names end with a blank and compares the whole collection, so both a
// trimmed name and a newly added trailing blank fail.
TEST(CommandNameTableTest, SixNamesEndWithOneBlank)
{
    std::vector<int> rows;
    for (int row = 0; row < CommandNameCount; ++row) {
        const std::string name = CommandNameTable[row].name;
        // back() must not be called on an empty string, hence the emptiness check first.
        if (!name.empty() && name.back() == ' ') {
            rows.push_back(row);
            // Looks at the character before the final blank. "No Command Assigned " has 20
            // characters, so index 18 is the "d"; a second blank there would fail.
            EXPECT_NE(' ', name[name.size() - 2]) << name;
        }
    }
    // The rows were gathered in ascending order, and ElementsAre demands exactly these elements in
    // this order.
    EXPECT_THAT(rows, ElementsAre(0, 132, 148, 152, 183, 191));
    EXPECT_STREQ("No Command Assigned ", CommandNameTable[0].name);
    EXPECT_STREQ("Internal Sync ", CommandNameTable[191].name);
}

// Pins spellings that look like slips: two dots after "Clone", "Arange" with one r, and an
// underscore plus a trailing blank in "Newsgroups_URL ". Tidying them in the table breaks this
// test.
TEST(CommandNameTableTest, KeepsTheNamesAsUsersKnowThem)
{
    EXPECT_STREQ("Tracks | Clone..", CommandNameTable[124].name);
    EXPECT_STREQ("Windows | Arange Icons", CommandNameTable[141].name);
    EXPECT_STREQ("Newsgroups_URL ", CommandNameTable[152].name);
}

// Covers ids from the first, the last and some middle rows, and three ids without a row: 5 lies in
// a gap, 291 is one past the highest id, and 0xFFFFFFFF is the largest DWORD.
TEST(CommandNameTableTest, LooksUpCommandsById)
{
    struct Case {
        DWORD commandId;
        int row;
        // Null where no row is expected, which skips the name comparison.
        const char* name;
    } const cases[] = {
        {170, 90, "Transport | Stop"}, {169, 104, "Go | Next Marker"}, {0, 0, "No Command Assigned "},
        {290, 196, "Transmit MTC"},    {41, 21, "Edit | Undo"},        {5, kNoRow, nullptr},
        {291, kNoRow, nullptr},        {0xFFFFFFFF, kNoRow, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandId);
        const int row = RowOfCommand(c.commandId);
        EXPECT_EQ(c.row, row);
        // A failed EXPECT_EQ does not stop the test, so the row is checked again here to keep -1
        // from being used as an index.
        if (c.name != nullptr && row != kNoRow) {
            EXPECT_STREQ(c.name, CommandNameTable[row].name);
        }
    }
}

// Ids are unsigned, so an upper bound is enough. The 197 rows use 197 different values out of 0 to
// 290, which leaves 94 unused.
TEST(CommandNameTableTest, EveryIdOnceWithinTheHostsRange)
{
    std::set<DWORD> seen;
    for (int row = 0; row < CommandNameCount; ++row) {
        const DWORD id = CommandNameTable[row].commandId;
        EXPECT_LE(id, 290u) << CommandNameTable[row].name;
        // insert() returns false in second when the id is already in the set, so the message names
        // the later of the two rows.
        EXPECT_TRUE(seen.insert(id).second) << "id " << id << " twice, again in row " << row;
        EXPECT_NE(nullptr, CommandNameTable[row].name);
    }
}

// Shows that row numbers and command ids are not interchangeable: row 3 holds id 173, "File |
// Close", while id 3 belongs to row 4, "File | Save".
TEST(CommandNameTableTest, DefaultCommandsAreRowsOneToFive)
{
    // Starts at row 1, since row 0 is the entry for no command.
    std::vector<DWORD> ids;
    for (int row = 1; row <= 5; ++row)
        ids.push_back(CommandNameTable[row].commandId);
    EXPECT_THAT(ids, ElementsAre(1, 2, 173, 3, 4));
    EXPECT_STREQ("File | Close", CommandNameTable[3].name);
}

}  // namespace
}  // namespace help_test
