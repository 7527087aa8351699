// Loading the HTML Help control on first use: from its registered path, else
// by name; the entry by ordinal 14; a failure remembered for good.
#include <string>
#include <vector>

#include "ControlRegistration.h"
#include "HelpTestSupport.h"

namespace help_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char kRegisteredControl[] = "C:\\Controls\\hhctrl.ocx";
const UINT kInitialize = 28;

class HtmlHelpLoaderTest : public FakeHtmlHelpTest {
protected:
    void RegisterControl(const std::string& path)
    {
        ASSERT_TRUE(RegisterControlPath(classesRoot.Key(), path, Terminator::kStored));
    }

    // A first use of HTML Help: the answer is the cookie, 0 for none.
    DWORD Initialize(CHtmlHelpLoader& target)
    {
        DWORD cookie = 0;
        target.Call(nullptr, nullptr, kInitialize, reinterpret_cast<DWORD_PTR>(&cookie));
        return cookie;
    }
};

TEST_F(HtmlHelpLoaderTest, FindsTheControlOnFirstUse)
{
    struct Case {
        const char* what;
        const char* registered;  // null: no registered control
        std::set<std::string> loadable;
        std::vector<std::string> loads;
    } const cases[] = {
        {"registered control", kRegisteredControl, {kRegisteredControl}, {kRegisteredControl}},
        {"no registered control: by name", nullptr, {"hhctrl.ocx"}, {"hhctrl.ocx"}},
        {"registered control fails to load: by name",
         kRegisteredControl,
         {"hhctrl.ocx"},
         {kRegisteredControl, "hhctrl.ocx"}},
        {"empty registered path: by name", "", {"hhctrl.ocx"}, {"hhctrl.ocx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeW(classesRoot.Key(), L"CLSID");
        if (c.registered)
            RegisterControl(c.registered);
        html.loadable = c.loadable;
        html.loads.clear();
        html.resolved.clear();
        CHtmlHelpLoader fresh(html);

        EXPECT_NE(0u, Initialize(fresh));
        EXPECT_NE(0u, Initialize(fresh));
        // Loaded and resolved once, for both calls.
        EXPECT_EQ(c.loads, html.loads);
        EXPECT_THAT(html.resolved, ElementsAre(14));
    }
}

TEST_F(HtmlHelpLoaderTest, RegisteredPathWithoutItsTerminatingZeroLoadsAsWritten)
{
    // A path of the given length in a folder of long names, ending in hhctrl.ocx.
    const auto pathOfLength = [](size_t length) {
        const std::string file = "\\hhctrl.ocx";
        return "C:\\" + std::string(length - 3 - file.size(), 'd') + file;
    };
    struct Case {
        const char* what;
        std::string path;
        std::vector<std::string> loads;
    } const cases[] = {
        {"short path", kRegisteredControl, {kRegisteredControl}},
        {"path of the most bytes read, 260", pathOfLength(260), {pathOfLength(260)}},
        {"longer path: by name", pathOfLength(261), {"hhctrl.ocx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RegisterControlPath(classesRoot.Key(), c.path, Terminator::kMissing));
        html.loadable = {c.path, "hhctrl.ocx"};
        html.loads.clear();
        CHtmlHelpLoader fresh(html);

        EXPECT_NE(0u, Initialize(fresh));
        EXPECT_EQ(c.loads, html.loads);
    }
}

TEST_F(HtmlHelpLoaderTest, FailureIsRememberedAndNotTriedAgain)
{
    RegisterControl(kRegisteredControl);
    struct Case {
        const char* what;
        std::set<std::string> loadable;
        bool exportsEntry;
        std::vector<std::string> loads;
        std::vector<WORD> resolved;
    } const cases[] = {
        {"neither the registered control nor hhctrl.ocx loads", {}, true, {kRegisteredControl, "hhctrl.ocx"}, {}},
        {"the control has no export 14", {kRegisteredControl}, false, {kRegisteredControl}, {14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        html.loadable = c.loadable;
        html.exportsEntry = c.exportsEntry;
        html.loads.clear();
        html.resolved.clear();
        CHtmlHelpLoader fresh(html);

        EXPECT_EQ(0u, Initialize(fresh));
        EXPECT_EQ(c.loads, html.loads);
        EXPECT_EQ(c.resolved, html.resolved);

        // Once the control is there, the failed loader still tries nothing.
        html.loadable = {kRegisteredControl, "hhctrl.ocx"};
        html.exportsEntry = true;
        EXPECT_EQ(nullptr, fresh.Call(nullptr, "C:\\Help\\Glidedeck.chm", 0, 0));
        EXPECT_EQ(0u, Initialize(fresh));
        EXPECT_EQ(c.loads, html.loads);
        EXPECT_EQ(c.resolved, html.resolved);
    }
    EXPECT_THAT(html.calls, IsEmpty());
}

TEST_F(HtmlHelpLoaderTest, CallsTheEntryWithItsArgumentsAndPassesItsAnswerOn)
{
    const HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(77));
    ASSERT_EQ(101u, Initialize(loader));
    EXPECT_EQ(FakeHtmlHelp::HelpWindow(), CallHtmlHelp(window, "C:\\Help\\Glidedeck.chm", 15, 4242));
    EXPECT_THAT(html.calls,
                ElementsAre("initialize -> 101", "command 15 window 77 file 'C:\\Help\\Glidedeck.chm' data 4242"));
}

TEST_F(HtmlHelpLoaderTest, FreeFunctionsReachTheInstalledLoader)
{
    const HWND owner = reinterpret_cast<HWND>(static_cast<UINT_PTR>(77));
    const DWORD cookie = InitializeHelp(nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(101u, cookie);
    EXPECT_EQ(FakeHtmlHelp::HelpWindow(), ShowHelpFile(owner, "C:\\Help\\Glidedeck.chm", 11, 0));
    UninitializeHelp(cookie);
    EXPECT_THAT(html.calls,
                ElementsAre("initialize -> 101", "command 0 window 77 file 'C:\\Help\\Glidedeck.chm' data 0",
                            "uninitialize 101"));
}

}  // namespace
}  // namespace help_test
