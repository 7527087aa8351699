// The COM wrapper of a property page on a scripted page: every IPropertyPage
// call reaches the page's own interface with the caller's arguments, every
// result comes back unchanged, and the page lives exactly as long as the
// wrapper.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ocidl.h>

#include <string>
#include <vector>

#include "AggregatingOuter.h"
#include "ModuleLocks.h"
#include "module/PropertyPageWrapper.h"

using Outer = fakecom::AggregatingOuter;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// An IPropertyPage that records each call with its arguments (pointers as
// numbers) and answers with the result a test chose for that method.
class ScriptedInterface final : public IPropertyPage {
public:
    // Refuses every interface and clears the out pointer, as COM asks on failure. The call is
    // logged so that a test can prove the wrapper answers queries itself.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        calls.push_back("QueryInterface");
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Counting is logged beside the page calls, so a wrapper that took a reference while
    // forwarding would add an entry and fail the check for exactly one.
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        calls.push_back("AddRef");
        return ++refs;
    }
    // Reaching zero deletes nothing, because this object is a member of ScriptedPage and dies with
    // it.
    ULONG STDMETHODCALLTYPE Release() override
    {
        calls.push_back("Release");
        return --refs;
    }

    HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* site) override
    {
        return Answer("SetPageSite " + Number(site));
    }
    HRESULT STDMETHODCALLTYPE Activate(HWND parent, LPCRECT rect, BOOL modal) override
    {
        return Answer("Activate " + Number(parent) + " " + Number(rect) + " " + std::to_string(modal));
    }
    HRESULT STDMETHODCALLTYPE Deactivate() override { return Answer("Deactivate"); }
    HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) override { return Answer("GetPageInfo " + Number(info)); }
    HRESULT STDMETHODCALLTYPE SetObjects(ULONG count, IUnknown** objects) override
    {
        return Answer("SetObjects " + std::to_string(count) + " " + Number(objects));
    }
    HRESULT STDMETHODCALLTYPE Show(UINT showCommand) override { return Answer("Show " + std::to_string(showCommand)); }
    HRESULT STDMETHODCALLTYPE Move(LPCRECT rect) override { return Answer("Move " + Number(rect)); }
    HRESULT STDMETHODCALLTYPE IsPageDirty() override { return Answer("IsPageDirty"); }
    HRESULT STDMETHODCALLTYPE Apply() override { return Answer("Apply"); }
    HRESULT STDMETHODCALLTYPE Help(LPCOLESTR folder) override { return Answer("Help " + Number(folder)); }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message) override
    {
        return Answer("TranslateAccelerator " + Number(message));
    }

    static std::string Number(const void* pointer) { return std::to_string(reinterpret_cast<UINT_PTR>(pointer)); }

    // Given back by every IPropertyPage method until a test changes it. QueryInterface, AddRef and
    // Release ignore it.
    HRESULT result = S_OK;
    std::vector<std::string> calls;
    ULONG refs = 1;  // a page's own count starts at 1

private:
    // Logs first and then answers, so a call scripted to fail leaves its entry too.
    HRESULT Answer(std::string call)
    {
        calls.push_back(std::move(call));
        return result;
    }
};

// What the wrapper creates: a page with its own interface, whose life the
// test can watch. A knob makes its creation fail as an allocation would.
struct ScriptedPage {
    // The wrapper creates the page itself, so this is the tests' way to reach it. It is not
    // cleared on deletion: afterwards only the static flag may be read.
    static ScriptedPage* last;
    static bool deleted;
    static bool failCreation;

    // Runs only when the allocation succeeded, so a failed creation leaves last as the test set
    // it.
    ScriptedPage()
    {
        last = this;
        deleted = false;
    }
    ~ScriptedPage() { deleted = true; }

    // Being noexcept, a null return makes the new expression yield null without running the
    // constructor. Declaring this form in the class hides the global ones, so the wrapper has to
    // create its page with new (std::nothrow).
    static void* operator new(size_t size, const std::nothrow_t&) noexcept
    {
        return failCreation ? nullptr : ::operator new(size, std::nothrow);
    }
    static void operator delete(void* memory) noexcept { ::operator delete(memory); }

    // Lends the pointer without adding a reference. It is valid only while the page lives.
    IPropertyPage* GetPropertyPage() { return &own; }

    ScriptedInterface own;
};
ScriptedPage* ScriptedPage::last = nullptr;
bool ScriptedPage::deleted = false;
bool ScriptedPage::failCreation = false;

using Wrapper = CPropertyPageWrapper<ScriptedPage>;

class PropertyPageWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static state outlasts a test: WithoutAPageEveryCallAnswersOutOfMemory leaves the knob
        // on, and without this reset the next wrapper would have no page.
        ScriptedPage::failCreation = false;
        ScriptedPage::last = nullptr;
        ASSERT_EQ(S_OK, com::CreateInstance<Wrapper>(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(&wrapper)));
    }
    void TearDown() override
    {
        // Null when creation failed in SetUp or when a test has already given up the last
        // reference itself.
        if (wrapper)
            wrapper->Release();
    }

    IPropertyPage* wrapper = nullptr;
};

// One IPropertyPage call through the wrapper, and what the page must see.
struct Forwarded {
    const char* name;
    // A plain function pointer takes only lambdas without captures, which is why the arguments
    // below live at namespace scope.
    HRESULT (*call)(IPropertyPage* page);
    std::string seen;
};

// Made-up addresses work because the page only turns pointers into numbers and never follows them:
// 0x1010 is logged as "SetPageSite 4112".
IPropertyPageSite* const kSite = reinterpret_cast<IPropertyPageSite*>(0x1010);
const HWND kParent = reinterpret_cast<HWND>(0x2020);
// Compared by address, so passing on a copy with equal values would fail.
const RECT kRect = {1, 2, 3, 4};
PROPPAGEINFO g_info;
IUnknown* g_objects[3];
const wchar_t kFolder[] = L"C:\\help";
MSG g_message;

// Holds the eleven methods of IPropertyPage. Two tests walk this table, and a method missing from
// it would go unchecked in both.
std::vector<Forwarded> AllMethods()
{
    using N = ScriptedInterface;
    return {
        {"SetPageSite", [](IPropertyPage* p) { return p->SetPageSite(kSite); }, "SetPageSite " + N::Number(kSite)},
        {"Activate", [](IPropertyPage* p) { return p->Activate(kParent, &kRect, TRUE); },
         "Activate " + N::Number(kParent) + " " + N::Number(&kRect) + " 1"},
        {"Deactivate", [](IPropertyPage* p) { return p->Deactivate(); }, "Deactivate"},
        {"GetPageInfo", [](IPropertyPage* p) { return p->GetPageInfo(&g_info); }, "GetPageInfo " + N::Number(&g_info)},
        {"SetObjects", [](IPropertyPage* p) { return p->SetObjects(3, g_objects); },
         "SetObjects 3 " + N::Number(g_objects)},
        {"Show", [](IPropertyPage* p) { return p->Show(SW_SHOWNORMAL); }, "Show " + std::to_string(SW_SHOWNORMAL)},
        {"Move", [](IPropertyPage* p) { return p->Move(&kRect); }, "Move " + N::Number(&kRect)},
        {"IsPageDirty", [](IPropertyPage* p) { return p->IsPageDirty(); }, "IsPageDirty"},
        {"Apply", [](IPropertyPage* p) { return p->Apply(); }, "Apply"},
        {"Help", [](IPropertyPage* p) { return p->Help(kFolder); }, "Help " + N::Number(kFolder)},
        {"TranslateAccelerator", [](IPropertyPage* p) { return p->TranslateAccelerator(&g_message); },
         "TranslateAccelerator " + N::Number(&g_message)},
    };
}

TEST_F(PropertyPageWrapperTest, EveryCallReachesThePageWithItsArgumentsAndItsResultComesBack)
{
    ScriptedPage* page = ScriptedPage::last;
    ASSERT_NE(nullptr, page);
    // Success, "nothing done" and failures all come back as the page gave them.
    const HRESULT results[] = {S_OK, S_FALSE, E_NOTIMPL, E_UNEXPECTED, static_cast<HRESULT>(0x80041234)};
    // Eleven methods with five results each make 55 calls, all on one wrapper and one page.
    for (const Forwarded& method : AllMethods()) {
        SCOPED_TRACE(method.name);
        for (HRESULT result : results) {
            page->own.result = result;
            // Starting from an empty log, a single expected entry also rules out a call forwarded
            // twice.
            page->own.calls.clear();
            EXPECT_EQ(result, method.call(wrapper));
            EXPECT_THAT(page->own.calls, ElementsAre(method.seen));
        }
    }
}

TEST_F(PropertyPageWrapperTest, ReleasingTheWrapperDeletesThePageWithoutCountingOnIt)
{
    ScriptedPage* page = ScriptedPage::last;
    ASSERT_NE(nullptr, page);
    // A call goes through first, so that a reference taken on the page's interface for forwarding
    // would show in the count below.
    EXPECT_EQ(S_OK, wrapper->Deactivate());
    EXPECT_EQ(1u, page->own.refs);

    IUnknown* identity = nullptr;
    ASSERT_EQ(S_OK, wrapper->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
    // The query raised the wrapper's count from 1 to 2, so this release leaves 1 and the page must
    // still be alive.
    EXPECT_EQ(1u, identity->Release());
    EXPECT_FALSE(ScriptedPage::deleted);

    // Compared as a difference, since other live objects may hold module locks as well.
    const LONG locksWhileAlive = com::ModuleLockCount();
    EXPECT_EQ(0u, wrapper->Release());
    // The wrapper is gone, and TearDown would otherwise release it again.
    wrapper = nullptr;
    EXPECT_TRUE(ScriptedPage::deleted) << "deleted while its own count was still 1";
    EXPECT_EQ(locksWhileAlive - 1, com::ModuleLockCount()) << "a live wrapper keeps the library loaded";
}

TEST_F(PropertyPageWrapperTest, AnswersIPropertyPageAndIUnknownOnly)
{
    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, wrapper->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    IPropertyPage* again = nullptr;
    ASSERT_EQ(S_OK, unknown->QueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&again)));
    // Going through IUnknown and back must give the very same interface pointer.
    EXPECT_EQ(wrapper, again);
    again->Release();
    unknown->Release();

    struct Case {
        const char* name;
        const IID* iid;
    };
    const Case refused[] = {
        {"IPropertyPage2", &IID_IPropertyPage2},
        {"IPropertyPageSite", &IID_IPropertyPageSite},
        {"IDispatch", &IID_IDispatch},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // Starts as a non-null value, so the null found afterwards was written by the refusal.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(E_NOINTERFACE, wrapper->QueryInterface(*c.iid, &object));
        EXPECT_EQ(nullptr, object);
    }
    EXPECT_THAT(ScriptedPage::last->own.calls, IsEmpty()) << "the page's own interface is never queried";
}

TEST_F(PropertyPageWrapperTest, WithoutAPageEveryCallAnswersOutOfMemory)
{
    // SetUp has already made a wrapper with a page, so the knob affects only the second one.
    // Clearing last as well lets the later null check prove that no page was constructed.
    ScriptedPage::failCreation = true;
    ScriptedPage::last = nullptr;
    IPropertyPage* empty = nullptr;
    // Creation succeeds even without a page, and the shortage shows only when a method is called.
    ASSERT_EQ(S_OK, com::CreateInstance<Wrapper>(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(&empty)));
    EXPECT_EQ(nullptr, ScriptedPage::last);
    for (const Forwarded& method : AllMethods()) {
        SCOPED_TRACE(method.name);
        EXPECT_EQ(E_OUTOFMEMORY, method.call(empty));
    }
    // The wrapper's own counting works without a page, so it is released like any other.
    EXPECT_EQ(0u, empty->Release());
}

TEST_F(PropertyPageWrapperTest, AggregatedWrapperCountsOnItsOuterObject)
{
    Outer outer;
    // COM lets an aggregated object be created only through IID_IUnknown. The pointer received is
    // the inner object's own IUnknown, which the outer object keeps to control its life.
    ASSERT_EQ(S_OK, com::CreateInstance<Wrapper>(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)));
    // Creating the second wrapper moved last on to its page, away from the one made in SetUp.
    ScriptedPage* page = ScriptedPage::last;
    IPropertyPage* aggregated = nullptr;
    ASSERT_EQ(S_OK, outer.QueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&aggregated)));
    // One reference is the outer object's own and one came from the query. The interface counts on
    // the outer object, so releasing it brings that count back to 1.
    EXPECT_EQ(2u, outer.refs);
    page->own.result = S_FALSE;
    EXPECT_EQ(S_FALSE, aggregated->IsPageDirty());
    aggregated->Release();
    EXPECT_EQ(1u, outer.refs);
    EXPECT_FALSE(ScriptedPage::deleted);
    // The inner IUnknown has a count of its own, separate from the outer one. Its last release
    // deletes the wrapper and with it the page.
    EXPECT_EQ(0u, outer.inner->Release());
    EXPECT_TRUE(ScriptedPage::deleted);
}

}  // namespace
