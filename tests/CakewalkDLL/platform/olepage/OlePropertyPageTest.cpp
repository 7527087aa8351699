// The OLE property page in place of MFC's, driven through its own
// IPropertyPage as a frame drives a page: site, objects, activation as a
// child dialog, page information, show, move, dirty state, apply, help,
// keystrokes, and the dialog's messages reaching the page's handlers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogTemplateSize.h"
#include "FakePageSite.h"
#include "FrameWindow.h"
#include "OlePropertyPage.h"
#include "ResourceModule.h"
#include "TestPageResources.h"

using fakeframe::FakePageObject;
using fakeframe::FakePageSite;
using fakeframe::FrameWindow;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The same id is used for both failures: passed as the template id it makes Activate and
// GetPageInfo fail, passed as the caption id it only leaves the title empty.
constexpr UINT kMissingResource = 99;  // neither a template nor a string
// The four edges in the frame's client coordinates, so the page is 400 wide and 300 high. The
// corner away from 0, 0 lets a test notice a page placed at the origin, or a right edge taken for
// a width.
const RECT kPageRect = {10, 20, 410, 320};

// A page that records what reaches its handlers.
class RecordingPage final : public COlePropertyPage {
public:
    // The flag that deleted points to is written by the destructor, so it must outlive the page.
    // Null means that nobody wants to know.
    explicit RecordingPage(UINT templateId = IDD_TEST_PAGE, UINT captionId = IDS_TEST_CAPTION, bool* deleted = nullptr)
        : COlePropertyPage(templateId, captionId), m_deleted(deleted)
    {
    }
    ~RecordingPage() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

    // Handler calls in the order they happen. Tests compare the whole list, so they clear it after
    // Activate when they are not interested in OnInitDialog.
    std::vector<std::string> calls;
    // Control notifications (the dialog's own focus moves among them).
    std::vector<std::string> commands;
    // Taken inside OnInitDialog, because a look at GetSafeHwnd after Activate could not tell
    // whether the window was already known while the handler ran.
    HWND windowAtInit = nullptr;
    // The answer DoDataExchange gives. A test sets it to false to make Apply and UpdateData fail
    // without needing a control with bad contents.
    bool exchangeSucceeds = true;
    BOOL showsHelp = FALSE;
    std::wstring helpFolder;

protected:
    bool DoDataExchange(bool saveAndValidate) override
    {
        // Recorded before the answer is given, so a refused exchange appears in the list just like
        // a successful one.
        calls.push_back(saveAndValidate ? "DoDataExchange save" : "DoDataExchange load");
        return exchangeSucceeds;
    }
    BOOL OnInitDialog() override
    {
        windowAtInit = GetSafeHwnd();
        calls.push_back("OnInitDialog");
        return TRUE;
    }
    void OnObjectsChanged() override
    {
        // The count is read back through the page instead of being passed in, so the entry also
        // proves that the new objects are in place by the time the handler runs.
        ULONG count = 0;
        GetObjectArray(&count);
        calls.push_back("OnObjectsChanged " + std::to_string(count));
    }
    BOOL OnHelp(LPCOLESTR folder) override
    {
        // A null folder gets a text of its own, since an empty string would look the same as a
        // handler that was never called.
        helpFolder = folder ? folder : L"(null)";
        calls.push_back("OnHelp");
        return showsHelp;
    }
    void OnDestroy() override
    {
        // The edit control is looked up to show when the handler runs: a page may still read its
        // controls in OnDestroy, which works only while the child windows exist.
        calls.push_back(GetDlgItem(GetSafeHwnd(), IDC_TEST_EDIT) ? "OnDestroy with controls" : "OnDestroy");
    }
    bool OnCommand(UINT notifyCode, UINT controlId) override
    {
        // The code comes before the control id: BN_CLICKED is 0, so a click on check box 13 is
        // recorded as "0 from 13".
        commands.push_back(std::to_string(notifyCode) + " from " + std::to_string(controlId));
        return true;
    }

private:
    bool* m_deleted;
};

// Each test gets a fresh hidden frame, site and page. The page is deleted in TearDown, before the
// frame and site members are destroyed, so it never outlives the site it may hold.
class OlePropertyPageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(nullptr, frame.Handle()) << "no window: is there a display?"; }
    void TearDown() override
    {
        // A test that deletes the page itself must set the pointer to null, which makes this
        // delete do nothing. The site is counted only afterwards, because the page may hold it
        // until its destructor runs.
        delete page;
        EXPECT_EQ(0, site.HeldReferences()) << "the page kept the site";
    }

    // GetPropertyPage adds no reference, so callers do not release what they get here; the page
    // ends with its delete.
    IPropertyPage* Interface() { return page->GetPropertyPage(); }
    HRESULT Activate() { return Interface()->Activate(frame.Handle(), &kPageRect, FALSE); }

    FrameWindow frame;
    FakePageSite site;
    // On the heap so that a test can delete it halfway, or put a page with other resources in its
    // place and leave that one to TearDown.
    RecordingPage* page = new RecordingPage();
};

RECT WindowRectIn(HWND window, HWND parent)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    // GetWindowRect answers in screen coordinates, which a null source window stands for. The
    // count of 2 treats the RECT as its two corner points, giving a rectangle that compares
    // directly with the one passed to Activate or Move.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// RECT has no comparison operator of its own, so the edges are compared one by one.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(OlePropertyPageTest, SiteIsHeldFromSetPageSiteUntilTakenBack)
{
    EXPECT_EQ(S_OK, Interface()->SetPageSite(&site));
    EXPECT_EQ(1, site.HeldReferences());
    EXPECT_EQ(&site, page->GetPageSite());

    // A second site must be turned down without a reference being taken on it, and the first must
    // stay in place; the frame has to pass null before it can set another.
    FakePageSite other;
    EXPECT_EQ(E_UNEXPECTED, Interface()->SetPageSite(&other)) << "a page has one site at a time";
    EXPECT_EQ(0, other.HeldReferences());
    EXPECT_EQ(&site, page->GetPageSite());

    EXPECT_EQ(S_OK, Interface()->SetPageSite(nullptr));
    EXPECT_EQ(0, site.HeldReferences());
    EXPECT_EQ(nullptr, page->GetPageSite());
    EXPECT_EQ(S_OK, Interface()->SetPageSite(nullptr)) << "taking back no site is harmless";

    EXPECT_EQ(S_OK, Interface()->SetPageSite(&site));
    // The site is still set here on purpose: no SetPageSite(nullptr) comes first, so the
    // destructor alone has to give the reference back.
    delete page;
    page = nullptr;
    EXPECT_EQ(0, site.HeldReferences()) << "deleting the page releases its site";
}

TEST_F(OlePropertyPageTest, ActivateCreatesTheDialogAsAChildAtTheRectangle)
{
    ASSERT_EQ(S_OK, Activate());
    HWND window = page->GetSafeHwnd();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(window, page->windowAtInit) << "OnInitDialog sees the page's window";
    EXPECT_EQ(frame.Handle(), GetParent(window));
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_CHILD);
    EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) << "the frame shows the page with Show";
    EXPECT_TRUE(SameRect(kPageRect, WindowRectIn(window, frame.Handle())));
    EXPECT_NE(nullptr, GetDlgItem(window, IDC_TEST_EDIT));
    // The override does not call the base class's OnInitDialog, so this list shows only what the
    // page calls by itself during activation.
    EXPECT_THAT(page->calls, ElementsAre("OnInitDialog"));

    // The window must be the same afterwards: a second dialog created before the refusal would
    // leave the first one without an owner.
    EXPECT_EQ(E_UNEXPECTED, Activate()) << "an active page is not activated twice";
    EXPECT_EQ(window, page->GetSafeHwnd());
}

TEST_F(OlePropertyPageTest, DeactivateDestroysTheDialogAndAPageCanBeActivatedAgain)
{
    ASSERT_EQ(S_OK, Activate());
    HWND first = page->GetSafeHwnd();
    EXPECT_EQ(S_OK, Interface()->Deactivate());
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(nullptr, page->GetSafeHwnd());
    // The handler runs once, while the edit control still exists, and the page forgets its window
    // handle only as part of the same Deactivate.
    EXPECT_THAT(page->calls, ElementsAre("OnInitDialog", "OnDestroy with controls"));
    EXPECT_EQ(E_UNEXPECTED, Interface()->Deactivate()) << "no window to destroy";

    // With the list emptied, the one OnInitDialog below belongs to the second activation, which
    // shows that Deactivate left no state that blocks a new window.
    page->calls.clear();
    ASSERT_EQ(S_OK, Activate());
    EXPECT_TRUE(IsWindow(page->GetSafeHwnd()));
    EXPECT_THAT(page->calls, ElementsAre("OnInitDialog"));
}

TEST_F(OlePropertyPageTest, ActivateRefusesWhatItCannotUse)
{
    EXPECT_EQ(E_POINTER, Interface()->Activate(frame.Handle(), nullptr, FALSE));
    EXPECT_EQ(E_INVALIDARG, Interface()->Activate(nullptr, &kPageRect, FALSE));
    // After DestroyWindow the variable still holds a value that is not null but names no window,
    // so a check for null alone would let it through as a parent.
    HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    EXPECT_EQ(E_INVALIDARG, Interface()->Activate(gone, &kPageRect, FALSE));
    EXPECT_EQ(nullptr, page->GetSafeHwnd());
    EXPECT_THAT(page->calls, IsEmpty());
}

TEST_F(OlePropertyPageTest, ActivateWithoutTheTemplateFails)
{
    // The fixture's page is replaced, not just added to, so that Activate and TearDown both work
    // on the one without a template.
    delete page;
    page = new RecordingPage(kMissingResource);
    // Any failure to create the dialog is reported with this code, here a template that is not in
    // the module.
    EXPECT_EQ(E_OUTOFMEMORY, Activate());
    EXPECT_EQ(nullptr, page->GetSafeHwnd());
}

TEST_F(OlePropertyPageTest, ShowAndMoveActOnTheActivePage)
{
    const RECT moved = {5, 6, 305, 206};
    EXPECT_EQ(E_UNEXPECTED, Interface()->Show(SW_SHOW)) << "before Activate";
    EXPECT_EQ(E_UNEXPECTED, Interface()->Move(&moved)) << "before Activate";
    ASSERT_EQ(S_OK, Activate());
    HWND window = page->GetSafeHwnd();

    // The frame stays hidden: the page's own style bit tells what Show did.
    EXPECT_EQ(S_OK, Interface()->Show(SW_SHOW));
    // IsWindowVisible would be no use here, since it also asks the parents and the frame is
    // hidden.
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(S_OK, Interface()->Show(SW_HIDE));
    EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE);

    EXPECT_EQ(S_OK, Interface()->Move(&moved));
    EXPECT_TRUE(SameRect(moved, WindowRectIn(window, frame.Handle())));
    // A null rectangle is refused while the page is active, and the page must stay at the 300 by
    // 200 place it was just moved to.
    EXPECT_EQ(E_POINTER, Interface()->Move(nullptr));
    EXPECT_TRUE(SameRect(moved, WindowRectIn(window, frame.Handle())));

    // Deactivate takes the page back to its state before Activate, so Show is refused again
    // instead of acting on a destroyed window.
    ASSERT_EQ(S_OK, Interface()->Deactivate());
    EXPECT_EQ(E_UNEXPECTED, Interface()->Show(SW_SHOW)) << "after Deactivate";
}

// The size the dialog manager gives a template's dialog units on the page's
// own window.
SIZE MappedTemplateSize(HWND page, LONG cx, LONG cy)
{
    // MapDialogRect scales with the font of the given dialog, so the page must be active. With the
    // corner at 0, 0 the mapped right and bottom edges are the width and height.
    RECT rect = {0, 0, cx, cy};
    MapDialogRect(page, &rect);
    return {rect.right, rect.bottom};
}

TEST_F(OlePropertyPageTest, PageInfoGivesTheCaptionAndTheTemplateSizeInPixels)
{
    struct Case {
        const char* name;
        UINT templateId;
        LONG cx, cy;  // the template's size in dialog units
    };
    // How many pixels a dialog unit takes depends on the font, and plain and extended templates
    // store it in different layouts, so each kind is measured separately.
    const Case cases[] = {
        {"plain template with a font", IDD_TEST_PAGE, 200, 120},
        {"extended template, bold italic", IDD_TEST_PAGE_EX, 150, 90},
        {"system font", IDD_TEST_PAGE_SYSTEM_FONT, 120, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This page can live on the stack because the test never releases its interface; a last
        // Release would delete it.
        RecordingPage tested(c.templateId);
        PROPPAGEINFO info{};
        // Asked before Activate, as a frame needs the size to lay itself out, so the page must
        // work it out without a window of its own.
        ASSERT_EQ(S_OK, tested.GetPropertyPage()->GetPageInfo(&info));
        EXPECT_EQ(sizeof(PROPPAGEINFO), info.cb);
        ASSERT_NE(nullptr, info.pszTitle);
        EXPECT_STREQ(L"Test Page Caption", info.pszTitle);
        EXPECT_EQ(nullptr, info.pszDocString);
        EXPECT_EQ(nullptr, info.pszHelpFile);
        EXPECT_EQ(0u, info.dwHelpContext);
        // The title was allocated for the caller, who frees it with the COM task allocator.
        CoTaskMemFree(info.pszTitle);

        // The same size the dialog gets once it exists.
        ASSERT_EQ(S_OK, tested.GetPropertyPage()->Activate(frame.Handle(), &kPageRect, FALSE));
        // The expected size comes from the template and its font, not from kPageRect, whose 400 by
        // 300 was given to Activate.
        const SIZE mapped = MappedTemplateSize(tested.GetSafeHwnd(), c.cx, c.cy);
        EXPECT_GT(info.size.cx, c.cx) << "pixels, not dialog units";
        EXPECT_EQ(mapped.cx, info.size.cx);
        EXPECT_EQ(mapped.cy, info.size.cy);
        EXPECT_EQ(S_OK, tested.GetPropertyPage()->Deactivate());
    }
}

TEST_F(OlePropertyPageTest, PageInfoWithoutItsCaptionStringHasAnEmptyTitle)
{
    RecordingPage tested(IDD_TEST_PAGE, kMissingResource);
    PROPPAGEINFO info{};
    // A missing caption is not an error: the title is still an allocated string, so the caller
    // frees it as usual.
    ASSERT_EQ(S_OK, tested.GetPropertyPage()->GetPageInfo(&info));
    ASSERT_NE(nullptr, info.pszTitle);
    EXPECT_STREQ(L"", info.pszTitle);
    CoTaskMemFree(info.pszTitle);

    EXPECT_EQ(E_POINTER, tested.GetPropertyPage()->GetPageInfo(nullptr));
    RecordingPage withoutTemplate(kMissingResource);
    // Clears the title pointer freed above; otherwise the null check below would see the old value
    // instead of what the failing call left.
    info = PROPPAGEINFO{};
    EXPECT_EQ(E_UNEXPECTED, withoutTemplate.GetPropertyPage()->GetPageInfo(&info));
    EXPECT_EQ(nullptr, info.pszTitle);
}

TEST_F(OlePropertyPageTest, DialogTemplateSizeOfAMissingTemplateIsNotGiven)
{
    // Values no template could give, so the check afterwards shows that a failed call does not
    // write a size.
    SIZE size = {-1, -1};
    EXPECT_FALSE(GetDialogTemplateSize(ResourceModule(), kMissingResource, &size));
    EXPECT_EQ(-1, size.cx);
}

TEST_F(OlePropertyPageTest, SetObjectsHoldsTheObjectsInOrderAndReplacesThem)
{
    FakePageObject first, second, third;
    IUnknown* two[] = {&first, &second};
    ASSERT_EQ(S_OK, Interface()->SetObjects(2, two));
    // One reference for each object, taken by the page and given back when the objects are
    // replaced, cleared or the page is deleted.
    EXPECT_EQ(1, first.HeldReferences());
    EXPECT_EQ(1, second.HeldReferences());
    ULONG count = 0;
    IUnknown** held = page->GetObjectArray(&count);
    ASSERT_EQ(2u, count);
    EXPECT_EQ(&first, held[0]);
    EXPECT_EQ(&second, held[1]);

    IUnknown* one[] = {&third};
    ASSERT_EQ(S_OK, Interface()->SetObjects(1, one));
    EXPECT_EQ(0, first.HeldReferences()) << "the earlier objects are released";
    EXPECT_EQ(0, second.HeldReferences());
    EXPECT_EQ(1, third.HeldReferences());

    // A count of zero with a null array is how a frame takes its objects back; it succeeds and
    // still calls OnObjectsChanged.
    ASSERT_EQ(S_OK, Interface()->SetObjects(0, nullptr));
    EXPECT_EQ(0, third.HeldReferences());
    EXPECT_EQ(nullptr, page->GetObjectArray(&count));
    EXPECT_EQ(0u, count);
    EXPECT_THAT(page->calls, ElementsAre("OnObjectsChanged 2", "OnObjectsChanged 1", "OnObjectsChanged 0"));

    ASSERT_EQ(S_OK, Interface()->SetObjects(1, one));
    delete page;
    page = nullptr;
    EXPECT_EQ(0, third.HeldReferences()) << "deleting the page releases its objects";
}

TEST_F(OlePropertyPageTest, SetObjectsRefusesMissingObjectsAndKeepsWhatItHeld)
{
    FakePageObject kept, offered;
    IUnknown* one[] = {&kept};
    ASSERT_EQ(S_OK, Interface()->SetObjects(1, one));
    page->calls.clear();

    // The good object stands before the null one, so a page that took references while walking the
    // array and then gave up would be caught by the count of offered.
    IUnknown* withHole[] = {&offered, nullptr};
    EXPECT_EQ(E_POINTER, Interface()->SetObjects(2, nullptr));
    EXPECT_EQ(E_POINTER, Interface()->SetObjects(2, withHole));
    EXPECT_EQ(1, kept.HeldReferences());
    EXPECT_EQ(0, offered.HeldReferences());
    ULONG count = 0;
    ASSERT_NE(nullptr, page->GetObjectArray(&count));
    EXPECT_EQ(1u, count);
    EXPECT_THAT(page->calls, IsEmpty());
    EXPECT_EQ(S_OK, Interface()->SetObjects(0, nullptr));  // before the objects go
}

TEST_F(OlePropertyPageTest, DirtyStateIsToldToTheSiteAndClearedByApply)
{
    ASSERT_EQ(S_OK, Interface()->SetPageSite(&site));
    ASSERT_EQ(S_OK, Activate());
    page->calls.clear();
    EXPECT_EQ(S_FALSE, Interface()->IsPageDirty());
    EXPECT_EQ(S_OK, Interface()->Apply()) << "nothing to apply";
    EXPECT_THAT(page->calls, IsEmpty());

    page->SetModifiedFlag();
    EXPECT_EQ(S_OK, Interface()->IsPageDirty());
    // The page is already dirty, so this call changes nothing and the site must not be told again.
    page->SetModifiedFlag();
    EXPECT_THAT(site.statusChanges, ElementsAre(static_cast<DWORD>(PROPPAGESTATUS_DIRTY))) << "told once per change";

    page->exchangeSucceeds = false;
    EXPECT_EQ(E_FAIL, Interface()->Apply());
    EXPECT_EQ(S_OK, Interface()->IsPageDirty()) << "a failed apply leaves the page dirty";

    page->exchangeSucceeds = true;
    EXPECT_EQ(S_OK, Interface()->Apply());
    EXPECT_EQ(S_FALSE, Interface()->IsPageDirty());
    EXPECT_THAT(page->calls, ElementsAre("DoDataExchange save", "DoDataExchange save"));
    // One notice for becoming dirty and one for the successful Apply. The failed Apply changed no
    // state and therefore sent none.
    EXPECT_EQ(2u, site.statusChanges.size());
}

TEST_F(OlePropertyPageTest, UpdateDataNeedsTheWindow)
{
    // Without a window there are no controls to exchange with, so the answer is FALSE and
    // DoDataExchange is not even called.
    EXPECT_FALSE(page->UpdateData(FALSE));
    EXPECT_THAT(page->calls, IsEmpty());
    ASSERT_EQ(S_OK, Activate());
    page->calls.clear();
    EXPECT_TRUE(page->UpdateData(FALSE));
    EXPECT_TRUE(page->UpdateData(TRUE));
    page->exchangeSucceeds = false;
    EXPECT_FALSE(page->UpdateData(TRUE));
    EXPECT_THAT(page->calls, ElementsAre("DoDataExchange load", "DoDataExchange save", "DoDataExchange save"));
}

TEST_F(OlePropertyPageTest, HelpAsksThePageAndLeavesTheRestToTheFrame)
{
    // The handler's FALSE becomes E_NOTIMPL and TRUE becomes S_OK, with the folder handed on
    // unchanged, null included.
    EXPECT_EQ(E_NOTIMPL, Interface()->Help(L"C:\\help")) << "the frame shows the page info's help";
    EXPECT_EQ(L"C:\\help", page->helpFolder);
    page->showsHelp = TRUE;
    EXPECT_EQ(S_OK, Interface()->Help(nullptr));
    EXPECT_EQ(L"(null)", page->helpFolder);
    EXPECT_THAT(page->calls, ElementsAre("OnHelp", "OnHelp"));
}

TEST_F(OlePropertyPageTest, TranslateAcceleratorMovesTheFocusOnThePageOnly)
{
    MSG message{};
    EXPECT_EQ(E_POINTER, Interface()->TranslateAccelerator(nullptr));
    message.message = WM_KEYDOWN;
    message.wParam = VK_TAB;
    EXPECT_EQ(S_FALSE, Interface()->TranslateAccelerator(&message)) << "no page window yet";

    ASSERT_EQ(S_OK, Activate());
    ASSERT_EQ(S_OK, Interface()->Show(SW_SHOW));
    HWND edit = GetDlgItem(page->GetSafeHwnd(), IDC_TEST_EDIT);
    SetFocus(edit);
    // The starting point has to be certain, or finding the focus on the button later would not
    // prove that the Tab key moved it.
    ASSERT_EQ(edit, GetFocus());

    message.hwnd = edit;
    EXPECT_EQ(S_OK, Interface()->TranslateAccelerator(&message));
    EXPECT_EQ(GetDlgItem(page->GetSafeHwnd(), IDC_TEST_BUTTON), GetFocus()) << "Tab moved to the next control";

    // The same Tab key, but addressed to a window outside the page: S_FALSE leaves it to the
    // frame.
    MSG forTheFrame = message;
    forTheFrame.hwnd = frame.Handle();
    EXPECT_EQ(S_FALSE, Interface()->TranslateAccelerator(&forTheFrame));
    MSG notAKey = message;
    notAKey.message = WM_MOUSEMOVE;
    EXPECT_EQ(S_FALSE, Interface()->TranslateAccelerator(&notAKey));
    // Neither refused message may have moved the focus as a side effect.
    EXPECT_EQ(GetDlgItem(page->GetSafeHwnd(), IDC_TEST_BUTTON), GetFocus());
}

TEST_F(OlePropertyPageTest, ControlNotificationsReachOnCommand)
{
    ASSERT_EQ(S_OK, Activate());
    HWND window = page->GetSafeHwnd();
    HWND check = GetDlgItem(window, IDC_TEST_CHECK);
    page->calls.clear();
    page->commands.clear();
    // BM_CLICK makes the check box notify its parent just as a user's click would. The list may
    // also hold focus notifications, so the test looks for the click among them.
    SendMessageW(check, BM_CLICK, 0, 0);
    EXPECT_THAT(page->commands, Contains("0 from 13")) << "the check box's click";
    page->commands.clear();
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_TEST_EDIT, EN_CHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, IDC_TEST_EDIT)));
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_TEST_EDIT, 0), 0);  // a menu's command: not a control's
    // Only the first of the two messages arrives: the second has no control handle in lParam,
    // which is what separates a control's notification from a command.
    EXPECT_THAT(page->commands, ElementsAre(std::to_string(EN_CHANGE) + " from 11"));
    EXPECT_THAT(page->calls, IsEmpty());
}

TEST_F(OlePropertyPageTest, OwnInterfaceCountsFromOneAndItsLastReleaseDeletesThePage)
{
    bool deleted = false;
    auto* counted = new RecordingPage(IDD_TEST_PAGE, IDS_TEST_CAPTION, &deleted);
    IPropertyPage* own = counted->GetPropertyPage();
    IUnknown* unknown = nullptr;
    // The interface starts at one reference and this query makes it two, so the releases below
    // must answer 1 and then 0, the last one deleting the page.
    ASSERT_EQ(S_OK, own->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    EXPECT_EQ(static_cast<IUnknown*>(own), unknown);
    // A start value other than null shows that a failed query clears the pointer, as COM requires.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, own->QueryInterface(IID_IPropertyPageSite, &other));
    EXPECT_EQ(nullptr, other);
    EXPECT_EQ(1u, unknown->Release());
    EXPECT_FALSE(deleted);
    EXPECT_EQ(0u, own->Release());
    EXPECT_TRUE(deleted);
}

TEST_F(OlePropertyPageTest, DeletingAnActivePageDestroysItsWindowWithoutItsHandlers)
{
    ASSERT_EQ(S_OK, Activate());
    HWND window = page->GetSafeHwnd();
    // Only the base part is left when its destructor runs: no handler of the
    // derived page may be called then, and the window must not outlive it.
    delete page;
    page = nullptr;
    EXPECT_FALSE(IsWindow(window));
    // Destroying the page's window must not reach up to its parent, which belongs to the frame.
    EXPECT_TRUE(IsWindow(frame.Handle()));
}

}  // namespace
