// The settings page on stand-ins for the device surface's settings and for
// HTML Help, driven as a frame drives it (its own IPropertyPage) and through
// its controls' messages as the user's choices arrive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePageSite.h"
#include "FakeUserButtonSettings.h"
#include "FrameWindow.h"
#include "SettingsPageIds.h"
#include "commands/CommandNameTable.h"
#include "help/FakeHtmlHelp.h"
#include "help/HelpTestSupport.h"
#include "proppage/ControlSurfacePropPage.h"

using fakeframe::FakePageObject;
using fakeframe::FakePageSite;
using fakeframe::FrameWindow;
using fakesettings::Settings;
using fakesettings::StoredSettings;
using namespace settings_page;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The host's identifier of ICSProperties, which a surface answers.
const IID kIidCSProperties = {0xF370F4A5, 0xE07B, 0x4E3E, {0xB2, 0x3A, 0x5C, 0x8F, 0x55, 0x07, 0xA8, 0x5E}};

// The rectangle given to every Activate call here, in the frame's client coordinates as
// IPropertyPage takes it.
const RECT kPageRect = {0, 0, 420, 400};

// Asking for the null module gives the running program's own path. The cut drops the last
// backslash too, so C:\t\run.exe gives C:\t and a caller adds its own separator before a file
// name.
std::string FolderOfThisProgram()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\'));
}

// Owns one page on the heap rather than as a plain member, so that a test can delete it midway and
// look at what was released. Such a test must set the pointer to null afterwards, because TearDown
// deletes it again.
class ControlSurfacePropPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings() = StoredSettings{};
        ASSERT_NE(nullptr, frame.Handle()) << "no window: is there a display?";
    }
    void TearDown() override
    {
        // Deleted before the violations are read, so that misuse of HTML Help while the page
        // closes is counted too. After a test that deleted the page itself this is a delete of
        // null, which does nothing.
        delete page;
        EXPECT_THAT(help.html.violations, IsEmpty());
    }

    IPropertyPage* Interface() { return page->GetPropertyPage(); }

    // Brings the page up in a frame's order: site, activation, show. Its assertions return only
    // from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well when it
    // fails.
    void Open()
    {
        ASSERT_EQ(S_OK, Interface()->SetPageSite(&site));
        ASSERT_EQ(S_OK, Interface()->Activate(frame.Handle(), &kPageRect, FALSE));
        ASSERT_EQ(S_OK, Interface()->Show(SW_SHOW));
        window = page->GetSafeHwnd();
        ASSERT_NE(nullptr, window);
        // Activation records a SetOpenPropertyPage call. Dropping it here lets a test list just
        // the calls that follow the opening. Only the list is emptied, the stored openPage stays
        // set.
        Settings().calls.clear();
    }

    HWND Combo(int id) const { return GetDlgItem(window, id); }
    int Selection(int id) const { return static_cast<int>(SendMessageA(Combo(id), CB_GETCURSEL, 0, 0)); }
    // CB_GETLBTEXT is told no buffer size, so a row's text has to fit in 255 characters and its
    // terminator.
    std::string RowText(int id, int row) const
    {
        char text[256] = {};
        SendMessageA(Combo(id), CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
        return text;
    }
    DWORD RowData(int id, int row) const
    {
        return static_cast<DWORD>(SendMessageA(Combo(id), CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    }
    // The rows come in the order of kCombos. The refresh tests rely on this being the order of
    // Settings().commands as well: user, project, then the three shifted buttons.
    std::vector<int> Selections() const
    {
        std::vector<int> rows;
        for (int id : kCombos)
            rows.push_back(Selection(id));
        return rows;
    }

    // The user picks a row: the combo box selects it and tells its dialog.
    void Pick(int id, int row)
    {
        // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so the notification is sent by hand in
        // the next step. Without it the page would not learn of the choice.
        SendMessageA(Combo(id), CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Combo(id)));
    }

    // Members are built in the order declared, so the fake help is installed before the page is
    // constructed, and it is removed only after TearDown has deleted the page.
    help_test::InstalledFakeHtmlHelp help;
    FrameWindow frame;
    FakePageSite site;
    CControlSurfacePropPage* page = new CControlSurfacePropPage();
    HWND window = nullptr;
};

TEST_F(ControlSurfacePropPageTest, OpeningListsTheCommandTableInEveryComboWithoutASelection)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    for (int id : kCombos) {
        SCOPED_TRACE("combo " + std::to_string(id));
        // An assertion rather than an expectation: with a wrong row count the loop below would ask
        // for rows that do not exist.
        ASSERT_EQ(kCommandRows, SendMessageA(Combo(id), CB_GETCOUNT, 0, 0));
        for (int row = 0; row < CommandNameCount; ++row) {
            ASSERT_EQ(CommandNameTable[row].name, RowText(id, row)) << "row " << row;
            ASSERT_EQ(CommandNameTable[row].commandId, RowData(id, row)) << "row " << row;
        }
        EXPECT_EQ(CB_ERR, Selection(id)) << "no selection until the host loads or saves";
    }
    // Rows as the command-name table lists them, trailing blanks included.
    struct Row {
        int row;
        const char* name;
        DWORD commandId;
    };
    // The loop above compares the combos with the table only. These literal rows also catch a
    // change in the table itself, and show that row and command differ: row 21 carries command 41.
    const Row rows[] = {
        {0, "No Command Assigned ", 0}, {1, "File | New...", 1},        {21, "Edit | Undo", 41},
        {90, "Transport | Stop", 170},  {104, "Go | Next Marker", 169}, {132, "Options | Global... ", 94},
        {196, "Transmit MTC", 290},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.name, RowText(kShiftTrnsCombo, r.row));
        EXPECT_EQ(r.commandId, RowData(kShiftTrnsCombo, r.row));
    }
    EXPECT_EQ(page, Settings().openPage);
}

TEST_F(ControlSurfacePropPageTest, OpeningShowsTheLinkOptionAndReadsNothingElse)
{
    struct Case {
        const char* name;
        DWORD linkWai;
        UINT shown;
    };
    const Case cases[] = {{"linked", 1, BST_CHECKED}, {"not linked", 0, BST_UNCHECKED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings() = StoredSettings{};
        Settings().linkWai = c.linkWai;
        // A page of its own for each case, since the link option is set before the page opens. The
        // fixture's page stays unopened here.
        CControlSurfacePropPage opened;
        ASSERT_EQ(S_OK, opened.GetPropertyPage()->Activate(frame.Handle(), &kPageRect, FALSE));
        EXPECT_EQ(c.shown, IsDlgButtonChecked(opened.GetSafeHwnd(), kLinkWaiCheck));
        // The exact list also shows that opening writes no setting back.
        EXPECT_THAT(Settings().calls, ElementsAre("SetOpenPropertyPage page"));
        ASSERT_EQ(S_OK, opened.GetPropertyPage()->Deactivate());
    }
}

TEST_F(ControlSurfacePropPageTest, PickingARowStoresItsCommandAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Case {
        int combo;
        int row;
        const char* stored;
    };
    // What is stored is the command attached to the row, not the row's index: picking row 21
    // stores 41, and row 0 stores 0, which is a store like the others.
    const Case cases[] = {
        {kProjCombo, 21, "SetProjCommand 41"},              // "Edit | Undo"
        {kUserCombo, 90, "SetUserCommand 170"},             // "Transport | Stop"
        {kShiftMixCombo, 104, "SetShiftMixCommand 169"},    // "Go | Next Marker"
        {kShiftProjCombo, 0, "SetShiftProjCommand 0"},      // "No Command Assigned "
        {kShiftTrnsCombo, 196, "SetShiftTrnsCommand 290"},  // "Transmit MTC"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings().calls.clear();
        Pick(c.combo, c.row);
        EXPECT_THAT(Settings().calls, ElementsAre(c.stored));
    }
    EXPECT_EQ(S_FALSE, Interface()->IsPageDirty()) << "nothing waits for Apply";
    EXPECT_EQ(S_OK, Interface()->Apply());
}

TEST_F(ControlSurfacePropPageTest, ArrowKeyInAComboStoresTheNextRowsCommand)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Pick(kProjCombo, 21);
    Settings().calls.clear();
    // The key goes to the combo box's edit field, which hands it on.
    HWND edit = GetWindow(Combo(kProjCombo), GW_CHILD);
    ASSERT_NE(nullptr, edit);
    // Here the combo box moves the selection and notifies its parent by itself, unlike in Pick.
    // From row 21 it goes to row 22, whose command is 152.
    SendMessageA(edit, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(22, Selection(kProjCombo));
    EXPECT_THAT(Settings().calls, ElementsAre("SetProjCommand 152"));  // "Edit | Redo"
}

TEST_F(ControlSurfacePropPageTest, ClosingStoresTheLinkOptionAndMarksTheMappingsStored)
{
    struct Case {
        const char* name;
        DWORD linkWai;
        bool click;
        const char* stored;
    };
    const Case cases[] = {
        {"left checked", 1, false, "SetLinkWai 1"},
        {"cleared by the user", 1, true, "SetLinkWai 0"},
        {"checked by the user", 0, true, "SetLinkWai 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings() = StoredSettings{};
        Settings().linkWai = c.linkWai;
        CControlSurfacePropPage closed;
        ASSERT_EQ(S_OK, closed.GetPropertyPage()->Activate(frame.Handle(), &kPageRect, FALSE));
        if (c.click)
            SendMessageA(GetDlgItem(closed.GetSafeHwnd(), kLinkWaiCheck), BM_CLICK, 0, 0);
        // Cleared after the click, so the link option in the expected list was stored by
        // Deactivate, not by the click.
        Settings().calls.clear();
        ASSERT_EQ(S_OK, closed.GetPropertyPage()->Deactivate());
        EXPECT_THAT(Settings().calls, ElementsAre(c.stored, "MarkMappingsSet", "SetOpenPropertyPage none"));
        // Set although no row was picked. A later refresh therefore takes the stored commands,
        // instead of writing the defaults.
        EXPECT_EQ(1u, Settings().mappingsSet);
        EXPECT_EQ(nullptr, Settings().openPage);
    }
}

TEST_F(ControlSurfacePropPageTest, HelpFileBesideTheLibraryIsOpenWhileThePageIs)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(S_OK, Interface()->Help(L"C:\\ignored"));
    const std::string path = FolderOfThisProgram() + "\\Glidedeck.chm";
    // The path passed to Help is ignored in favour of the file in the program's folder. The 101
    // handed out at initialization has to come back when the page is deactivated.
    EXPECT_THAT(help.html.calls, ElementsAre("initialize -> 101",
                                             "command 0 window " + std::to_string(reinterpret_cast<UINT_PTR>(window))
                                                 + " file '" + path + "' data 0"));
    help.html.calls.clear();
    ASSERT_EQ(S_OK, Interface()->Deactivate());
    EXPECT_THAT(help.html.calls, ElementsAre("uninitialize 101"));
}

TEST_F(ControlSurfacePropPageTest, HelpThatCouldNotStartShowsNothingAndStillAnswers)
{
    help.html.givesCookies = false;
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(S_OK, Interface()->Help(nullptr));
    ASSERT_EQ(S_OK, Interface()->Deactivate());
    // Without a cookie there is neither a display command nor an uninitialize call, as nothing was
    // started that would need ending.
    EXPECT_THAT(help.html.calls, ElementsAre("initialize -> none"));
}

TEST_F(ControlSurfacePropPageTest, RefreshBeforeAnyMappingSelectsAndStoresTheDefaults)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    page->RefreshFromSurface();
    // The defaults are the first five rows after "No Command Assigned ". Their commands do not run
    // in step with the rows: row 3 stores 173 and row 4 stores 3.
    EXPECT_THAT(Selections(), ElementsAre(1, 2, 3, 4, 5));
    EXPECT_THAT(Settings().calls, ElementsAre("SetUserCommand 1", "SetProjCommand 2", "SetShiftMixCommand 173",
                                              "SetShiftProjCommand 3", "SetShiftTrnsCommand 4"));
}

TEST_F(ControlSurfacePropPageTest, RefreshWithStoredMappingsSelectsTheirRowsAndStoresNothing)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Settings().mappingsSet = 1;
    // A command that no row has (500) shows row 0 and stays stored as it is.
    const DWORD stored[] = {41, 169, 170, 500, 0};
    // Written straight into the array, which records no call, so the empty list expected below
    // speaks for the refresh alone.
    std::copy(std::begin(stored), std::end(stored), Settings().commands);
    page->RefreshFromSurface();
    // The last two zeros differ in origin: 500 is found in no row, while 0 is the command of row
    // 0.
    EXPECT_THAT(Selections(), ElementsAre(21, 104, 90, 0, 0));
    EXPECT_THAT(Settings().calls, IsEmpty());
    EXPECT_EQ(500u, Settings().commands[fakesettings::kShiftProj]);
}

TEST_F(ControlSurfacePropPageTest, FindComboRowGivesTheFirstMatchingRowOrRowZero)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(90, CControlSurfacePropPage::FindComboRow(Combo(kUserCombo), 170));
    EXPECT_EQ(196, CControlSurfacePropPage::FindComboRow(Combo(kUserCombo), 290));
    EXPECT_EQ(0, CControlSurfacePropPage::FindComboRow(Combo(kUserCombo), 5));
    // As a DWORD, CB_ERR is this same value, so a failed read of a row's data must not pass for a
    // match. A result of 0 does not tell "not found" from a match in row 0.
    EXPECT_EQ(0, CControlSurfacePropPage::FindComboRow(Combo(kUserCombo), 0xFFFFFFFF));

    HWND empty =
        CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWN, 0, 0, 10, 10, window, nullptr, nullptr, nullptr);
    EXPECT_EQ(0, CControlSurfacePropPage::FindComboRow(empty, 170)) << "a combo without rows";
    DestroyWindow(empty);
}

TEST_F(ControlSurfacePropPageTest, HoldsTheFirstObjectThatIsASurfaceUntilTheObjectsChange)
{
    FakePageObject plain;
    FakePageObject surface({kIidCSProperties});
    FakePageObject secondSurface({kIidCSProperties});
    IUnknown* objects[] = {&plain, &surface, &secondSurface};
    ASSERT_EQ(S_OK, Interface()->SetObjects(3, objects));
    EXPECT_EQ(1, plain.HeldReferences());
    EXPECT_EQ(2, surface.HeldReferences()) << "the page's object array and the surface held";
    EXPECT_EQ(1, secondSurface.HeldReferences());
    EXPECT_TRUE(secondSurface.queried.empty()) << "the search stops at the first surface";

    // The array now holds only the plain object, so the surface loses both its references, the
    // array's and the separately held one.
    ASSERT_EQ(S_OK, Interface()->SetObjects(1, objects));
    EXPECT_EQ(0, surface.HeldReferences()) << "released when the objects change";
    EXPECT_EQ(1, plain.HeldReferences());

    ASSERT_EQ(S_OK, Interface()->SetObjects(2, objects));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(2, surface.HeldReferences());
    // The objects are locals of this test and are gone before TearDown runs, so the page has to
    // release them here.
    delete page;
    page = nullptr;
    EXPECT_EQ(0, surface.HeldReferences()) << "released with the page";
    EXPECT_EQ(0, plain.HeldReferences());
}

TEST_F(ControlSurfacePropPageTest, DeletingAnOpenPageClosesItFirst)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    delete page;
    page = nullptr;
    // The member still holds the old handle value, which lets the test ask whether that window was
    // destroyed.
    EXPECT_FALSE(IsWindow(window));
    // The same three calls, in the same order, as an explicit Deactivate makes.
    EXPECT_THAT(Settings().calls, ElementsAre("SetLinkWai 1", "MarkMappingsSet", "SetOpenPropertyPage none"));
    EXPECT_EQ(nullptr, Settings().openPage) << "no page that is gone stays open";
    EXPECT_EQ(0, site.HeldReferences());
}

}  // namespace
