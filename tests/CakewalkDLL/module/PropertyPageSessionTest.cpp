// The settings page of the built library in a host session: a control
// surface of the library connected to the fake host, its page created,
// given the surface and activated in a frame window as the host does it,
// then driven through window messages. The settings are read as the host
// stores them (the saved state stream) and as the surface acts on them (the
// host commands its buttons run).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ocidl.h>

#include <map>
#include <vector>

#include "CakewalkLibrary.h"
#include "FakeHost.h"
#include "FakePageSite.h"
#include "FrameWindow.h"
#include "LibraryIds.h"
#include "PropertyPageControls.h"

using namespace module_test;
using fakeframe::FakePageSite;
using fakeframe::FrameWindow;
using ::testing::ElementsAre;

namespace {

// The settings states of the device surface.
constexpr DWORD kMappingsSet = 1000;
// The next five states hold host command ids, not row numbers. Commands() returns them in this
// order, which is also the order of the boxes in Selections().
constexpr DWORD kUserCommand = 1001;
constexpr DWORD kProjCommand = 1002;
constexpr DWORD kShiftMixCommand = 1003;
constexpr DWORD kShiftProjCommand = 1004;
constexpr DWORD kShiftTrnsCommand = 1005;
// An on or off value, which the page shows as its check box.
constexpr DWORD kLinkWai = 1006;

// The surface's buttons whose commands the settings give.
constexpr BYTE kOutButton = 0;    // User
// The tests expect this button to run the command stored under kProjCommand.
constexpr BYTE kEditButton = 12;  // Proj

// The fixture's frame area for the page: 470 by 420 pixels at (8, 8).
const RECT kPageRect = {8, 8, 8 + 470, 8 + 420};

constexpr DWORD ButtonWord(BYTE button, BYTE value)
{
    // Packs a short MIDI message with the status in the low byte, then the button, then the value.
    // Pressing button 12 gives 0xA0 | 0x0C00 | 0x10000 = 0x10CA0.
    return 0xA0u | static_cast<DWORD>(button) << 8 | static_cast<DWORD>(value) << 16;
}

// IControlSurface as the host calls it: by slot, after IUnknown (0 to 2) and
// IDispatch (3 to 6).
class HostSideSurface {
public:
    // Holds the pointer without a reference of its own, so the surface has to outlive this object.
    // The pointer must be the IControlSurface one, because the slots are counted in that
    // interface's table.
    explicit HostSideSurface(IUnknown* surface) : m_surface(surface) {}

    HRESULT MidiInShortMsg(DWORD message)
    {
        // The object is passed explicitly as the first argument, as a COM method expects when it
        // is called through a plain function pointer.
        return Slot<HRESULT(STDMETHODCALLTYPE*)(IUnknown*, DWORD)>(kMidiInShortMsg)(m_surface, message);
    }
    HRESULT Connect(IUnknown* host, HWND app)
    {
        return Slot<HRESULT(STDMETHODCALLTYPE*)(IUnknown*, IUnknown*, HWND)>(kConnect)(m_surface, host, app);
    }
    HRESULT Disconnect() { return Slot<HRESULT(STDMETHODCALLTYPE*)(IUnknown*)>(kDisconnect)(m_surface); }

private:
    // The interface's own methods start at slot 7, after the last IDispatch slot, so these are its
    // second, fourth and fifth methods.
    enum { kMidiInShortMsg = 8, kConnect = 10, kDisconnect = 11 };

    template <class Function>
    Function Slot(int slot) const
    {
        // A COM interface pointer points to a pointer to its function table: the first read finds
        // the table, the index picks the entry. Function has to match that method's signature,
        // which nothing checks here.
        return reinterpret_cast<Function>((*reinterpret_cast<void* const* const*>(m_surface))[slot]);
    }

    IUnknown* m_surface;
};

// A saved state block: the class identifier, version 1, the length, the
// count and the pairs (state id, value).
std::vector<BYTE> StateBlock(const std::map<DWORD, int>& states)
{
    // The block opens with the 16 bytes of the class identifier exactly as they lie in memory.
    std::vector<BYTE> block(reinterpret_cast<const BYTE*>(&kClsidControlSurface),
                            reinterpret_cast<const BYTE*>(&kClsidControlSurface) + sizeof(GUID));
    // Appends the value lowest byte first: 173 becomes AD 00 00 00.
    auto put = [&block](DWORD value) {
        for (int shift = 0; shift < 32; shift += 8)
            block.push_back(static_cast<BYTE>(value >> shift));
    };
    put(1);
    // The length is 8 plus 8 for each pair, so two states give 24. The whole block takes 28 + 8 *
    // states bytes, 44 in that case.
    put(static_cast<DWORD>(8 + 8 * states.size()));
    put(static_cast<DWORD>(states.size()));
    // The map yields its entries by rising state id, so the order in which a test lists them does
    // not matter.
    for (const auto& state : states) {
        put(state.first);
        put(static_cast<DWORD>(state.second));
    }
    return block;
}

DWORD ReadWord(const std::vector<BYTE>& bytes, size_t offset)
{
    // Lowest byte first, the inverse of put in StateBlock. The offset has to leave four bytes
    // inside the vector.
    return static_cast<DWORD>(bytes[offset]) | static_cast<DWORD>(bytes[offset + 1]) << 8
           | static_cast<DWORD>(bytes[offset + 2]) << 16 | static_cast<DWORD>(bytes[offset + 3]) << 24;
}

// Fixture that plays the host: it owns the connected surface, the page and the frame, and most
// tests start with the page already open. Settings are observed from three sides: the page's
// controls, the saved stream and the commands a button press sends to the fake host. The interface
// pointers are plain ones, so TearDown can check the count returned by each final Release.
class PropertyPageSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CakewalkLibrary().Complete()) << "glidedeck_cakewalk.dll or an export is missing";
        ASSERT_NE(nullptr, frame.Handle()) << "no window: is there a display?";
        // The host's strips and parameter value are in place before the surface connects to it.
        host.AddStrips(0, 20);
        host.AddStrips(4, 4);
        host.AddStrips(5, 1);
        host.paramValues[{0, 0, 18, 0}] = 0.0f;  // the host's WAI position
        ASSERT_EQ(S_OK, CreateConnectedSurface(&surface));
        ASSERT_EQ(S_OK, CreateLibraryObject(kClsidPropPage, IID_IPropertyPage, reinterpret_cast<void**>(&page)));
        // The page gets its site and then its object before it is activated, so its window opens
        // with the surface already known.
        ASSERT_EQ(S_OK, page->SetPageSite(&site));
        IUnknown* objects[] = {surface};
        ASSERT_EQ(S_OK, page->SetObjects(1, objects));
        ASSERT_NO_FATAL_FAILURE(Open());
    }

    void TearDown() override
    {
        if (page) {
            // A window is only set while the page is active; deactivating an inactive page would
            // return an error.
            if (window) {
                EXPECT_EQ(S_OK, page->Deactivate());
            }
            // The page gives up its references to the surface here, so that the surface's own
            // release below can reach 0.
            EXPECT_EQ(S_OK, page->SetObjects(0, nullptr));
            EXPECT_EQ(S_OK, page->SetPageSite(nullptr));
            EXPECT_EQ(0u, page->Release());
        }
        // secondSurface stays null except in the tests that create one. Each surface is
        // disconnected before its last release, and the host's outstanding references are counted
        // only after both are gone.
        for (IUnknown* connected : {surface, secondSurface}) {
            if (connected) {
                EXPECT_EQ(S_OK, HostSideSurface(connected).Disconnect());
                EXPECT_EQ(0u, connected->Release());
            }
        }
        EXPECT_EQ(0, site.HeldReferences());
        EXPECT_EQ(0, host.TotalOutstandingRefs()) << "a host reference was not given back";
        EXPECT_TRUE(host.UnexpectedSlots().empty()) << "a host slot the host does not define was called";
        EXPECT_EQ(S_OK, CakewalkLibrary().canUnloadNow()) << "something still holds the library";
    }

    HRESULT CreateConnectedSurface(IUnknown** created)
    {
        const HRESULT hr =
            CreateLibraryObject(kClsidControlSurface, kIidControlSurface, reinterpret_cast<void**>(created));
        // Connect is called only on a surface that was created. If Connect itself fails, the
        // pointer stays set and TearDown still cleans it up.
        return FAILED(hr) ? hr : HostSideSurface(*created).Connect(&host, frame.Handle());
    }

    void Open()
    {
        ASSERT_EQ(S_OK, page->Activate(frame.Handle(), &kPageRect, FALSE));
        ASSERT_EQ(S_OK, page->Show(SW_SHOW));
        // The page's dialog is taken as the frame's first child window.
        window = GetWindow(frame.Handle(), GW_CHILD);
        ASSERT_NE(nullptr, window);
    }

    void Close()
    {
        ASSERT_EQ(S_OK, page->Deactivate());
        // Tells TearDown that there is nothing left to deactivate.
        window = nullptr;
    }

    HWND Combo(int id) const { return GetDlgItem(window, id); }
    std::vector<int> Selections() const
    {
        // One row number for each box in the order of kCombos, with CB_ERR (-1) where nothing is
        // selected.
        std::vector<int> rows;
        for (int id : kCombos)
            rows.push_back(static_cast<int>(SendMessageA(Combo(id), CB_GETCURSEL, 0, 0)));
        return rows;
    }
    // The user picks a row: the combo box selects it and tells its dialog.
    void Pick(int id, int row)
    {
        // CB_SETCURSEL sends no notification, so the one a real pick would cause is sent by hand;
        // without it the page would not learn of the change.
        SendMessageA(Combo(id), CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Combo(id)));
    }

    // The host saves the surface's settings; the states as the block holds them.
    std::map<DWORD, int> Save(IUnknown* saved = nullptr)
    {
        // Saving is not a pure read: when the page is open on the saved surface, its boxes are
        // refreshed after the stream is written, and default commands may be stored. Some tests
        // call this only for that effect.
        std::map<DWORD, int> states;
        IPersistStream* persist = nullptr;
        IStream* stream = nullptr;
        EXPECT_EQ(S_OK,
                  (saved ? saved : surface)->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)));
        // TRUE makes the stream own its memory and free it with its last release.
        EXPECT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
        if (persist && stream && SUCCEEDED(persist->Save(stream, TRUE))) {
            STATSTG stat{};
            stream->Stat(&stat, STATFLAG_NONAME);
            std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
            const LARGE_INTEGER start{};
            // The position is at the end after the save, so it has to go back to the start before
            // the block is read.
            stream->Seek(start, STREAM_SEEK_SET, nullptr);
            ULONG read = 0;
            stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
            // The count follows the identifier (16 bytes), the version and the length (4 each), so
            // it lies at offset 24 and the first pair at 28.
            const DWORD count = ReadWord(bytes, 24);
            // A pair is taken only if it was read whole. Pair 1 has its id at 36 and its value at
            // 40 and ends at 44, so it needs at least 44 bytes.
            for (DWORD pair = 0; pair < count && 36 + 8 * pair <= read; ++pair)
                states[ReadWord(bytes, 28 + 8 * pair)] = static_cast<int>(ReadWord(bytes, 32 + 8 * pair));
        } else {
            ADD_FAILURE() << "the save failed";
        }
        if (stream)
            stream->Release();
        if (persist)
            persist->Release();
        return states;
    }

    // The host restores the settings from a block holding these states.
    void Load(const std::map<DWORD, int>& states)
    {
        // States that the map leaves out are simply absent from the block. The target is always
        // the first surface.
        const std::vector<BYTE> block = StateBlock(states);
        IPersistStream* persist = nullptr;
        IStream* stream = nullptr;
        ASSERT_EQ(S_OK, surface->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)));
        ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
        stream->Write(block.data(), static_cast<ULONG>(block.size()), nullptr);
        const LARGE_INTEGER start{};
        // Writing moved the position to the end; the surface has to find the identifier at the
        // start.
        stream->Seek(start, STREAM_SEEK_SET, nullptr);
        EXPECT_EQ(S_OK, persist->Load(stream));
        stream->Release();
        persist->Release();
    }

    // The host commands a press and release of the button run.
    std::vector<DWORD> CommandsOf(BYTE button, IUnknown* pressed = nullptr)
    {
        // Drops earlier calls, so the commands returned come from this press alone.
        host.ClearCalls();
        HostSideSurface side(pressed ? pressed : surface);
        // Value 1 presses the button and 0 releases it. Both are sent before the calls are read,
        // so a command sent on either one is counted, and a button that sent it twice would give
        // two entries.
        EXPECT_EQ(S_OK, side.MidiInShortMsg(ButtonWord(button, 1)));
        EXPECT_EQ(S_OK, side.MidiInShortMsg(ButtonWord(button, 0)));
        std::vector<DWORD> ids;
        for (const fakehost::Call& call : host.CallsNamed("RunCommand"))
            ids.push_back(static_cast<DWORD>(call.args[0]));
        return ids;
    }

    static std::vector<int> Commands(const std::map<DWORD, int>& states)
    {
        // at() throws when the saved block lacks a state, so a missing setting cannot pass for a
        // 0.
        return {states.at(kUserCommand), states.at(kProjCommand), states.at(kShiftMixCommand),
                states.at(kShiftProjCommand), states.at(kShiftTrnsCommand)};
    }

    fakehost::FakeHost host;
    FrameWindow frame;
    FakePageSite site;
    IUnknown* surface = nullptr;
    IUnknown* secondSurface = nullptr;
    IPropertyPage* page = nullptr;
    HWND window = nullptr;
};

TEST_F(PropertyPageSessionTest, OpenedPageListsTheCommandsWithNoSelectionAndTheLinkOptionOfTheSurface)
{
    ExpectCommandRows(window);
    EXPECT_THAT(Selections(), ElementsAre(CB_ERR, CB_ERR, CB_ERR, CB_ERR, CB_ERR));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(window, kLinkWaiCheck)) << "state 1006 is 1 once the device is built";

    ASSERT_NO_FATAL_FAILURE(Close());
    // The load happens while the page is closed; the check box takes the stored value when the
    // page opens again.
    ASSERT_NO_FATAL_FAILURE(Load({{kLinkWai, 0}}));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(window, kLinkWaiCheck));
}

TEST_F(PropertyPageSessionTest, APickInTheProjComboChangesTheSettingAndTheProjButtonAtOnce)
{
    Pick(kProjCombo, 21);  // "Edit | Undo"
    // The button is tried before any save or close, which shows that the pick alone changed the
    // surface. Row 21 carries command 41.
    EXPECT_THAT(CommandsOf(kEditButton), ElementsAre(41u));
    EXPECT_EQ(41, Save().at(kProjCommand));
}

TEST_F(PropertyPageSessionTest, HostSaveWithThePageOpenSelectsTheDefaultsAndStoresThemAfterTheStream)
{
    // The first save still holds zeros, because the defaults are stored only after its stream is
    // written; the second save carries them. Rows 1 to 5 stand for commands 1, 2, 173, 3 and 4.
    const std::map<DWORD, int> first = Save();
    EXPECT_THAT(Commands(first), ElementsAre(0, 0, 0, 0, 0)) << "the stream is written before the page is refreshed";
    EXPECT_EQ(0, first.at(kMappingsSet));
    EXPECT_THAT(Selections(), ElementsAre(1, 2, 3, 4, 5));
    EXPECT_THAT(Commands(Save()), ElementsAre(1, 2, 173, 3, 4));
    EXPECT_THAT(CommandsOf(kOutButton), ElementsAre(1u)) << "the User button runs \"File | New...\"";
    EXPECT_THAT(CommandsOf(kEditButton), ElementsAre(2u)) << "the Proj button runs \"File | Open...\"";
}

TEST_F(PropertyPageSessionTest, LoadedMappingsSelectTheirRowsAndACommandWithoutARowShowsRowZero)
{
    // The page is open, so the load refreshes it at once. Command 41 is in row 21, 169 in row 104
    // and 170 in row 90. Command 500 is in no row and so shows row 0, as does the stored 0, which
    // is not replaced by a default.
    ASSERT_NO_FATAL_FAILURE(Load({{kMappingsSet, 1},
                                  {kUserCommand, 41},
                                  {kProjCommand, 500},
                                  {kShiftMixCommand, 169},
                                  {kShiftProjCommand, 0},
                                  {kShiftTrnsCommand, 170}}));
    EXPECT_THAT(Selections(), ElementsAre(21, 0, 104, 0, 90));
    EXPECT_EQ(500, Save().at(kProjCommand)) << "row 0 is shown; the stored command stays";
}

TEST_F(PropertyPageSessionTest, ClosingStoresTheCheckBoxAndMarksTheMappingsStored)
{
    // BM_CLICK acts like a mouse click and toggles the box, which starts checked.
    SendMessageA(GetDlgItem(window, kLinkWaiCheck), BM_CLICK, 0, 0);
    ASSERT_EQ(BST_UNCHECKED, IsDlgButtonChecked(window, kLinkWaiCheck));
    const std::map<DWORD, int> open = Save();
    EXPECT_EQ(1, open.at(kLinkWai)) << "the check box is read when the page closes";
    ASSERT_NO_FATAL_FAILURE(Close());
    const std::map<DWORD, int> closed = Save();
    EXPECT_EQ(0, closed.at(kLinkWai));
    EXPECT_EQ(1, closed.at(kMappingsSet));
}

TEST_F(PropertyPageSessionTest, AfterThePageClosedALoadRefreshesNoPageAndStillProgramsTheButtons)
{
    ASSERT_NO_FATAL_FAILURE(Close());
    // Only two states are in the block and kMappingsSet is not among them; the two buttons still
    // have to run what was loaded.
    ASSERT_NO_FATAL_FAILURE(Load({{kUserCommand, 152}, {kProjCommand, 186}}));
    EXPECT_THAT(CommandsOf(kOutButton), ElementsAre(152u));
    EXPECT_THAT(CommandsOf(kEditButton), ElementsAre(186u));
}

TEST_F(PropertyPageSessionTest, WithTwoSurfacesThePageActsOnTheLastBuiltAndOnlyItsSaveRefreshesThePage)
{
    // The page was given the first surface and is already open, yet from here on it acts on this
    // one.
    ASSERT_EQ(S_OK, CreateConnectedSurface(&secondSurface));
    Pick(kProjCombo, 21);  // "Edit | Undo"
    EXPECT_THAT(CommandsOf(kEditButton, secondSurface), ElementsAre(41u)) << "the surface built last";
    EXPECT_EQ(41, Save(secondSurface).at(kProjCommand));
    // The picked row 21 went into the stream just written; the refresh that follows puts the
    // default row 2 in its place.
    EXPECT_THAT(Selections(), ElementsAre(1, 2, 3, 4, 5)) << "the first save with the page open stores the defaults";

    Pick(kShiftTrnsCombo, 90);  // "Transport | Stop"
    // Opening again clears the boxes without changing the surface's settings, so they stay empty
    // until the right surface is saved.
    ASSERT_NO_FATAL_FAILURE(Close());
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_THAT(Selections(), ElementsAre(CB_ERR, CB_ERR, CB_ERR, CB_ERR, CB_ERR));
    Save();
    EXPECT_THAT(Selections(), ElementsAre(CB_ERR, CB_ERR, CB_ERR, CB_ERR, CB_ERR))
        << "the first surface's save leaves the page as it is";
    EXPECT_THAT(Commands(Save()), ElementsAre(0, 0, 0, 0, 0)) << "and stores no defaults on the first surface";
    Save(secondSurface);
    // The pick of row 90 was made after the defaults were stored, so it comes back in place of
    // default row 5.
    EXPECT_THAT(Selections(), ElementsAre(1, 2, 3, 4, 90)) << "the second surface's own";
}

// A load into the surface that the page does not edit: the page goes on
// showing the surface it edits, its next pick changes that surface, and the
// loaded surface's buttons run what it loaded.
TEST_F(PropertyPageSessionTest, ALoadIntoTheOtherSurfaceLeavesThePageOnTheSurfaceItEdits)
{
    ASSERT_EQ(S_OK, CreateConnectedSurface(&secondSurface));  // built last: the page edits it
    // The result is not needed. Doing this before the pick matters, because a first save after it
    // would replace the picked row with the default.
    Save(secondSurface);                                      // stores and selects its defaults
    Pick(kShiftTrnsCombo, 90);                                // "Transport | Stop"
    ASSERT_THAT(Selections(), ElementsAre(1, 2, 3, 4, 90));

    // The three Shift commands are left out of the block; the first surface's later save shows
    // them as 0.
    ASSERT_NO_FATAL_FAILURE(Load({{kMappingsSet, 1}, {kUserCommand, 41}, {kProjCommand, 186}}));  // into the first
    EXPECT_THAT(Selections(), ElementsAre(1, 2, 3, 4, 90)) << "the page still shows the second surface's settings";
    EXPECT_THAT(CommandsOf(kOutButton), ElementsAre(41u)) << "the first surface's User button runs what it loaded";
    EXPECT_THAT(CommandsOf(kEditButton), ElementsAre(186u)) << "and its Proj button";

    Pick(kUserCombo, 104);  // "Go | Next Marker"
    EXPECT_THAT(CommandsOf(kOutButton, secondSurface), ElementsAre(169u));
    EXPECT_THAT(Commands(Save()), ElementsAre(41, 186, 0, 0, 0)) << "the first keeps what it loaded";
    EXPECT_THAT(Selections(), ElementsAre(104, 2, 3, 4, 90)) << "the first surface's save leaves the page too";
    // The full set for rows 104, 2, 3, 4 and 90: the defaults, with the two picks giving 169 and
    // 170.
    EXPECT_THAT(Commands(Save(secondSurface)), ElementsAre(169, 2, 173, 3, 170))
        << "the pick changed the second surface";
}

TEST_F(PropertyPageSessionTest, ReleasingThePageGivesTheSurfaceBack)
{
    // Release returns the remaining count, so an AddRef and Release pair reads it without changing
    // it.
    surface->AddRef();
    const ULONG withPage = surface->Release();
    // The page is released while still active and still holding its object, so it has to let go of
    // the surface by itself.
    EXPECT_EQ(0u, page->Release());
    page = nullptr;
    window = nullptr;
    surface->AddRef();
    // The page accounted for two references, one for the object it was given and one for the
    // surface it edits, so the count has to fall by exactly 2.
    EXPECT_EQ(withPage - 2, surface->Release()) << "the page's object and the surface it held";
}

TEST_F(PropertyPageSessionTest, ScreenshotOfThePageAfterAHostSave)
{
    // Stores the default commands on the surface, so that the save made after reopening has
    // something to select.
    Save();
    ASSERT_NO_FATAL_FAILURE(Close());
    PROPPAGEINFO info{};
    ASSERT_EQ(S_OK, page->GetPageInfo(&info));
    EXPECT_STREQ(L"Tonevale Glidedeck Properties", info.pszTitle);
    CoTaskMemFree(info.pszTitle);
    // Lives until the end of the test, so the Close below removes the page's window before this
    // frame is destroyed.
    FrameWindow shown(true);
    const RECT area = {kPageRect.left, kPageRect.top, kPageRect.left + info.size.cx, kPageRect.top + info.size.cy};
    ASSERT_EQ(S_OK, page->Activate(shown.Handle(), &area, FALSE));
    ASSERT_EQ(S_OK, page->Show(SW_SHOW));
    // Set by hand because Open() would use the fixture's frame; Close() and TearDown rely on it to
    // know that the page is active.
    window = GetWindow(shown.Handle(), GW_CHILD);
    Save();  // selects the stored commands: the page is shown as the user sees it after a save
    EXPECT_THAT(Selections(), ElementsAre(1, 2, 3, 4, 5));
    ASSERT_NO_FATAL_FAILURE(SavePageScreenshot(window, "cakewalk-proppage-session"));
    ASSERT_NO_FATAL_FAILURE(Close());
}

}  // namespace
