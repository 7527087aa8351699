// The settings page of the built library as a host's property frame reaches
// it: the class object of CLSID_ControlSurfacePropPage, the wrapper's
// IPropertyPage, the page in a frame window, and its lifetime. A screenshot
// of the page is written to screenshots/ in the build tree for review.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ocidl.h>

#include <functional>
#include <string>
#include <vector>

#include "AggregatingOuter.h"
#include "CakewalkLibrary.h"
#include "FakePageSite.h"
#include "FrameWindow.h"
#include "LibraryIds.h"
#include "PropertyPageControls.h"
#include "support/WindowTestSupport.h"

using namespace module_test;
using fakeframe::FakePageObject;
using fakeframe::FakePageSite;
using fakeframe::FrameWindow;
using Outer = fakecom::AggregatingOuter;

namespace {

// Fixture for the page object by itself, with no control surface behind it. Each test starts with
// a created but inactive page and activates it when needed. TearDown then requires that the page's
// last reference is gone, that the site has been let go and that the library reports it can
// unload.
class PropertyPageLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CakewalkLibrary().Complete()) << "glidedeck_cakewalk.dll or an export is missing";
        ASSERT_NE(nullptr, frame.Handle()) << "no window: is there a display?";
        ASSERT_EQ(S_OK, CreateLibraryObject(kClsidPropPage, IID_IPropertyPage, reinterpret_cast<void**>(&page)));
    }
    void TearDown() override
    {
        // Null when SetUp stopped early or when the test has already released the page itself.
        if (page) {
            EXPECT_EQ(0u, page->Release());
        }
        EXPECT_EQ(0, site.HeldReferences());
        EXPECT_EQ(S_OK, CakewalkLibrary().canUnloadNow()) << "something still holds the library";
    }

    // Hands back the raw result, because tests expect both success and failure from it.
    HRESULT Activate() { return page->Activate(frame.Handle(), &kPageRect, FALSE); }
    // The page's window: the frame's only child.
    HWND PageWindow() const { return GetWindow(frame.Handle(), GW_CHILD); }

    // Left, top, right, bottom: 470 by 420 pixels at (8, 8), so the right edge is 478 and the
    // bottom edge 428.
    static constexpr RECT kPageRect = {8, 8, 8 + 470, 8 + 420};

    FrameWindow frame;
    FakePageSite site;
    IPropertyPage* page = nullptr;
};

TEST_F(PropertyPageLibraryTest, ClassObjectMakesThePagePlainOrAggregated)
{
    IUnknown* identity = nullptr;
    ASSERT_EQ(S_OK, page->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
    // The query added a reference; it is dropped at once so that TearDown can still see the count
    // reach 0.
    identity->Release();
    // A non-null start value shows that the refused query clears the pointer.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, page->QueryInterface(IID_IPersistStream, &other));
    EXPECT_EQ(nullptr, other);

    IClassFactory* factory = nullptr;
    ASSERT_EQ(S_OK,
              CakewalkLibrary().getClassObject(kClsidPropPage, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
    Outer outer;
    // COM lets an aggregated object be created only through IUnknown. The pointer returned is the
    // inner object's own IUnknown, which the outer object keeps to answer queries and to end the
    // inner object's life.
    ASSERT_EQ(S_OK, factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)));
    void* refused = reinterpret_cast<void*>(1);
    // Asking for any interface other than IUnknown together with an outer object has to fail, and
    // the out pointer has to be cleared.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(&outer, IID_IPropertyPage, &refused));
    EXPECT_EQ(nullptr, refused);
    factory->Release();

    IPropertyPage* aggregated = nullptr;
    ASSERT_EQ(S_OK, outer.QueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&aggregated)));
    EXPECT_EQ(2u, outer.refs) << "the inner page counts on its outer object";
    EXPECT_EQ(S_FALSE, aggregated->IsPageDirty());
    aggregated->Release();
    // Comes after the aggregated interface is released. This reference is the inner object's own,
    // so 0 means that the inner page is gone.
    EXPECT_EQ(0u, outer.inner->Release());
}

TEST_F(PropertyPageLibraryTest, PageInfoGivesTheCaptionAndTheDialogsSize)
{
    PROPPAGEINFO info{};
    ASSERT_EQ(S_OK, page->GetPageInfo(&info));
    ASSERT_NE(nullptr, info.pszTitle);
    EXPECT_STREQ(L"Tonevale Glidedeck Properties", info.pszTitle);
    // The title is allocated by the page with the COM task allocator, and the caller has to free
    // it.
    CoTaskMemFree(info.pszTitle);

    // The size was asked for before any window existed. The page is activated only now, because
    // MapDialogRect needs a live dialog to convert with.
    ASSERT_EQ(S_OK, Activate());
    RECT template105 = {0, 0, 275, 236};  // dialog 105's size in dialog units
    // Dialog units scale with the dialog font: a width is multiplied by the horizontal base unit
    // and divided by 4, a height by the vertical one and divided by 8. With base units of 8 and
    // 16, 275 by 236 becomes 550 by 472 pixels.
    MapDialogRect(PageWindow(), &template105);
    EXPECT_EQ(template105.right, info.size.cx);
    EXPECT_EQ(template105.bottom, info.size.cy);
    ASSERT_EQ(S_OK, page->Deactivate());
}

TEST_F(PropertyPageLibraryTest, ActivatedPageListsTheCommandsWithoutASelection)
{
    ASSERT_EQ(S_OK, page->SetPageSite(&site));
    ASSERT_EQ(S_OK, Activate());
    HWND window = PageWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_CHILD);
    ExpectCommandRows(window);
    for (int id : kCombos) {
        SCOPED_TRACE("combo " + std::to_string(id));
        // CB_ERR is the combo box's answer when no row is selected.
        EXPECT_EQ(CB_ERR, SendMessageA(GetDlgItem(window, id), CB_GETCURSEL, 0, 0));
    }
    const std::vector<std::string> labels = {
        "Shift + Proj", "Glidedeck Plugin", "  ",          "User Defined Button Mappings", "User",
        "Proj",         "Shift + Mix",      "Shift + Trns"};
    std::vector<std::string> shown;
    // Each wide character is narrowed by itself, which is enough for these plain ASCII labels. The
    // comparison below also fixes the order in which the labels are found.
    for (const std::wstring& text : window_test::StaticTexts(window))
        shown.emplace_back(text.begin(), text.end());
    EXPECT_EQ(labels, shown);
    EXPECT_EQ(L"Link WAI Indicator and Track Strip Selection", window_test::Text(GetDlgItem(window, kLinkWaiCheck)));
    ASSERT_EQ(S_OK, page->Deactivate());
    // Deactivate has to destroy the page's window, not merely hide it.
    EXPECT_EQ(nullptr, PageWindow());
    ASSERT_EQ(S_OK, page->SetPageSite(nullptr));
}

TEST_F(PropertyPageLibraryTest, EveryResultOfThePageReachesTheCallerUnchanged)
{
    FakePageSite otherSite;
    FakePageObject object;
    IUnknown* objects[] = {&object};
    // A Tab key press addressed to the frame rather than to the page. The page has to answer
    // S_FALSE, meaning that it did not handle the message.
    MSG forTheFrame{};
    forTheFrame.hwnd = frame.Handle();
    forTheFrame.message = WM_KEYDOWN;
    forTheFrame.wParam = VK_TAB;
    const RECT moved = {0, 0, 400, 380};
    // The calls are stored as functions so that they run one after another in the loop below, not
    // while the table is built.
    struct Step {
        const char* name;
        std::function<HRESULT()> call;
        HRESULT expected;
    };
    // The order of the rows is part of the test, since each step meets the state left by the ones
    // before it. The same Show call fails before Activate and succeeds after it, and the two
    // refused Activate calls must leave the page inactive for the third to return S_OK. The last
    // rows give back the window, the objects and the site.
    const std::vector<Step> steps = {
        {"GetPageInfo without a structure", [&] { return page->GetPageInfo(nullptr); }, E_POINTER},
        {"Show before Activate", [&] { return page->Show(SW_SHOW); }, E_UNEXPECTED},
        {"Move before Activate", [&] { return page->Move(&moved); }, E_UNEXPECTED},
        {"Deactivate before Activate", [&] { return page->Deactivate(); }, E_UNEXPECTED},
        {"SetPageSite", [&] { return page->SetPageSite(&site); }, S_OK},
        {"SetPageSite a second site", [&] { return page->SetPageSite(&otherSite); }, E_UNEXPECTED},
        {"SetObjects without the array", [&] { return page->SetObjects(1, nullptr); }, E_POINTER},
        {"SetObjects", [&] { return page->SetObjects(1, objects); }, S_OK},
        {"Activate without a rectangle", [&] { return page->Activate(frame.Handle(), nullptr, FALSE); }, E_POINTER},
        {"Activate without a parent", [&] { return page->Activate(nullptr, &kPageRect, FALSE); }, E_INVALIDARG},
        {"Activate", [&] { return Activate(); }, S_OK},
        {"Activate again", [&] { return Activate(); }, E_UNEXPECTED},
        {"Show", [&] { return page->Show(SW_SHOW); }, S_OK},
        {"Move", [&] { return page->Move(&moved); }, S_OK},
        {"Move without a rectangle", [&] { return page->Move(nullptr); }, E_POINTER},
        {"IsPageDirty", [&] { return page->IsPageDirty(); }, S_FALSE},
        {"Apply", [&] { return page->Apply(); }, S_OK},
        {"Help", [&] { return page->Help(L"C:\\"); }, S_OK},
        {"TranslateAccelerator without a message", [&] { return page->TranslateAccelerator(nullptr); }, E_POINTER},
        {"TranslateAccelerator for the frame", [&] { return page->TranslateAccelerator(&forTheFrame); }, S_FALSE},
        {"Deactivate", [&] { return page->Deactivate(); }, S_OK},
        {"SetObjects none", [&] { return page->SetObjects(0, nullptr); }, S_OK},
        {"SetPageSite none", [&] { return page->SetPageSite(nullptr); }, S_OK},
    };
    // A wrong result does not stop the loop, so the closing steps still run. Results are compared
    // exactly because S_FALSE also counts as success.
    for (const Step& step : steps)
        EXPECT_EQ(step.expected, step.call()) << step.name;
    EXPECT_EQ(0, object.HeldReferences());
    // The second site was refused while the first was set, so the page must not have kept a
    // reference to it.
    EXPECT_EQ(0, otherSite.HeldReferences());
}

TEST_F(PropertyPageLibraryTest, ReleasingThePageLetsGoOfItsWindowSiteAndObjects)
{
    FakePageObject object;
    IUnknown* objects[] = {&object};
    ASSERT_EQ(S_OK, page->SetPageSite(&site));
    ASSERT_EQ(S_OK, page->SetObjects(1, objects));
    ASSERT_EQ(S_OK, Activate());
    // The handle is remembered so that it can be tested after the page is gone.
    HWND window = PageWindow();
    EXPECT_EQ(1, site.HeldReferences());
    EXPECT_EQ(1, object.HeldReferences());
    EXPECT_EQ(S_FALSE, CakewalkLibrary().canUnloadNow());

    // A frame that forgets to deactivate and to take its site back.
    EXPECT_EQ(0u, page->Release());
    // Keeps TearDown from releasing the page a second time.
    page = nullptr;
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(0, site.HeldReferences());
    EXPECT_EQ(0, object.HeldReferences());
}

TEST_F(PropertyPageLibraryTest, ScreenshotOfThePage)
{
    // Placed at the size the page asks for, as a frame places it.
    PROPPAGEINFO info{};
    ASSERT_EQ(S_OK, page->GetPageInfo(&info));
    // Only the size is used here, but the title still has to be freed.
    CoTaskMemFree(info.pszTitle);
    const RECT area = {kPageRect.left, kPageRect.top, kPageRect.left + info.size.cx, kPageRect.top + info.size.cy};
    // Declared in the test so that it outlives the page's window, which is deactivated before the
    // frame goes out of scope.
    FrameWindow shown(true);
    ASSERT_EQ(S_OK, page->Activate(shown.Handle(), &area, FALSE));
    ASSERT_EQ(S_OK, page->Show(SW_SHOW));
    HWND window = GetWindow(shown.Handle(), GW_CHILD);
    // The helper's fatal assertions only return from the helper; the wrapper makes them end this
    // test as well.
    ASSERT_NO_FATAL_FAILURE(SavePageScreenshot(window, "cakewalk-proppage-opened"));
    ASSERT_EQ(S_OK, page->Deactivate());
}

}  // namespace
