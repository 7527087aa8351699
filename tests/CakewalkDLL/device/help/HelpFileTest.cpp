// The settings page's help file: Init, Show and Uninit in every order, the
// forms of the file text, and HTML Help that gives no cookie or cannot be had.
#include <string>
#include <vector>

#include "HelpTestSupport.h"
#include "ProbeCopy.h"
#include "help/HelpCommandMap.h"
#include "help/HelpFile.h"

namespace help_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fake logs window handles as decimal numbers, so this one appears as "window 77" in the
// expected calls.
const HWND kOwner = reinterpret_cast<HWND>(static_cast<UINT_PTR>(77));
const char kHelpPath[] = "C:\\Program Files\\Glidedeck\\Glidedeck.chm";
const UINT kHelpFinder = 11;  // WinHelp's HELP_FINDER, as the page's Help button asks
// The entry one Show(kHelpFinder, 0, nullptr) must leave: 11 is mapped to HTML Help command 0, the
// window is kOwner, and the file is the one given to Init.
const std::string kShowPath = "command 0 window 77 file 'C:\\Program Files\\Glidedeck\\Glidedeck.chm' data 0";

enum class Op { kInit, kShow, kUninit };

// Runs ops on one help file; Init's answers join the fake's record of calls.
void RunOps(CHelpFile& help, FakeHtmlHelp& html, const std::vector<Op>& ops)
{
    for (Op op : ops) {
        switch (op) {
        case Op::kInit:
            // Init runs before push_back adds its answer, so the answer lands behind the
            // "initialize" entry that Init itself caused.
            html.calls.push_back(help.Init(nullptr, kOwner, kHelpPath) ? "Init: TRUE" : "Init: FALSE");
            break;
        case Op::kShow: help.Show(kHelpFinder, 0, nullptr); break;
        case Op::kUninit: help.Uninit(); break;
        }
    }
}

TEST_F(ScratchRegistryTest, HelpFileInitShowUninitInEveryOrder)
{
    using O = Op;
    // A Show outside an open Init leaves no entry at all, and neither does an Uninit with nothing
    // open. In "init, uninit, show" the list therefore stops at "uninitialize 101", although Show
    // was called last. A second Init must give back cookie 101 before it asks for 102, so no
    // initialisation is left open behind it.
    struct Case {
        const char* what;
        std::vector<Op> ops;
        std::vector<std::string> calls;
    } const cases[] = {
        {"init, show, uninit",
         {O::kInit, O::kShow, O::kUninit},
         {"initialize -> 101", "Init: TRUE", kShowPath, "uninitialize 101"}},
        {"init, uninit, show",
         {O::kInit, O::kUninit, O::kShow},
         {"initialize -> 101", "Init: TRUE", "uninitialize 101"}},
        {"show, init, uninit",
         {O::kShow, O::kInit, O::kUninit},
         {"initialize -> 101", "Init: TRUE", "uninitialize 101"}},
        {"show, uninit, init", {O::kShow, O::kUninit, O::kInit}, {"initialize -> 101", "Init: TRUE"}},
        {"uninit, init, show", {O::kUninit, O::kInit, O::kShow}, {"initialize -> 101", "Init: TRUE", kShowPath}},
        {"uninit, show, init", {O::kUninit, O::kShow, O::kInit}, {"initialize -> 101", "Init: TRUE"}},
        {"uninit twice ends HTML Help once",
         {O::kInit, O::kUninit, O::kUninit},
         {"initialize -> 101", "Init: TRUE", "uninitialize 101"}},
        {"show twice",
         {O::kInit, O::kShow, O::kShow, O::kUninit},
         {"initialize -> 101", "Init: TRUE", kShowPath, kShowPath, "uninitialize 101"}},
        {"init again ends the first initialisation",
         {O::kInit, O::kInit, O::kShow, O::kUninit},
         {"initialize -> 101", "Init: TRUE", "uninitialize 101", "initialize -> 102", "Init: TRUE", kShowPath,
          "uninitialize 102"}},
        {"init after uninit",
         {O::kInit, O::kUninit, O::kInit, O::kShow, O::kUninit},
         {"initialize -> 101", "Init: TRUE", "uninitialize 101", "initialize -> 102", "Init: TRUE", kShowPath,
          "uninitialize 102"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fake for each case restarts the cookies at 101, which the expected lists rely on.
        // It is declared outside the inner block so that it outlives the help file that calls into
        // it.
        InstalledFakeHtmlHelp fake;
        {
            // The block ends the help file before the lists are compared, so a call made by its
            // destructor would show as an extra entry. "show, uninit, init" leaves 101 open and
            // would reveal it.
            CHelpFile help;
            RunOps(help, fake.html, c.ops);
        }
        // Destroying the help file ends nothing: that is Uninit's job.
        EXPECT_EQ(c.calls, fake.html.calls);
        // This fixture does not check for misuse by itself, so each case does it here, while its
        // own fake still exists.
        EXPECT_THAT(fake.html.violations, IsEmpty());
    }
}

// After a failed Init, Show and Uninit must stay silent: no display command is sent, and no cookie
// is given back, since none was received.
TEST_F(ScratchRegistryTest, HelpFileWithoutHtmlHelp)
{
    struct Case {
        const char* what;
        bool loads;
        bool givesCookies;
        std::vector<std::string> calls;
        std::vector<std::string> loadsTried;
    } const cases[] = {
        {"HTML Help gives no cookie", true, false, {"initialize -> none", "Init: FALSE"}, {"hhctrl.ocx"}},
        {"HTML Help cannot be loaded", false, true, {"Init: FALSE", "Init: FALSE"}, {"hhctrl.ocx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstalledFakeHtmlHelp fake;
        // With no loadable name left, Load still records the request but returns null, so no entry
        // point is reached and the calls hold only Init's answers.
        if (!c.loads)
            fake.html.loadable.clear();
        fake.html.givesCookies = c.givesCookies;
        CHelpFile help;
        RunOps(help, fake.html, {Op::kInit, Op::kShow, Op::kUninit});
        // A second round on the same loader shows that a failed load is remembered: Init answers
        // FALSE twice, yet "hhctrl.ocx" was asked for only once.
        if (!c.loads)
            RunOps(help, fake.html, {Op::kInit, Op::kShow, Op::kUninit});
        EXPECT_EQ(c.calls, fake.html.calls);
        EXPECT_EQ(c.loadsTried, fake.html.loads);
        EXPECT_THAT(fake.html.violations, IsEmpty());
    }
}

TEST_F(FakeHtmlHelpTest, HelpFileTakesAPathOrAFileNameBesideTheModule)
{
    const std::string folder = "C:\\" + ProcessUnique("glidedeck help file ");
    ProbeCopy probe(folder, folder + "\\probe.dll");
    ASSERT_NE(nullptr, probe.Module());
    // Not null, but no loaded module either, so no folder can be found from it. The rows tell the
    // two apart: with a bare file name, a null module makes Init fail, while this handle lets Init
    // succeed and leaves Show without a file.
    const HMODULE noFile = reinterpret_cast<HMODULE>(static_cast<UINT_PTR>(0x10000));

    // All rows share the fixture's one fake, so cookies run on from row to row: 101, 102, 103,
    // then 104 for the last row, because the three rows in which Init fails use none. Adding,
    // removing or moving a row that initialises changes the numbers expected after it.
    struct Case {
        const char* what;
        HMODULE module;
        const char* text;
        BOOL answer;
        std::vector<std::string> calls;  // Init's, then those of Show(HELP_FINDER) and Uninit
    } const cases[] = {
        {"a name beside the module",
         probe.Module(),
         "Glidedeck.chm",
         TRUE,
         {"initialize -> 101", "command 0 window 77 file '" + folder + "\\Glidedeck.chm' data 0", "uninitialize 101"}},
        {"a path with slashes, taken as it is",
         nullptr,
         "help/Glidedeck.chm",
         TRUE,
         {"initialize -> 102", "command 0 window 77 file 'help/Glidedeck.chm' data 0", "uninitialize 102"}},
        {"a path with a backslash ignores the module",
         noFile,
         "help\\Glidedeck.chm",
         TRUE,
         {"initialize -> 103", "command 0 window 77 file 'help\\Glidedeck.chm' data 0", "uninitialize 103"}},
        {"a name without a module", nullptr, "Glidedeck.chm", FALSE, {}},
        {"no text", probe.Module(), nullptr, FALSE, {}},
        {"empty text", probe.Module(), "", FALSE, {}},
        // Initialised, but no path could be composed: Show has no file to show.
        {"a name beside a module of no file", noFile, "Glidedeck.chm", TRUE, {"initialize -> 104", "uninitialize 104"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears only the log; the fake's cookie counter keeps its value.
        html.calls.clear();
        CHelpFile help;
        // Init's answer is compared here and is not added to the calls, unlike in RunOps.
        EXPECT_EQ(c.answer, help.Init(c.module, kOwner, c.text));
        help.Show(kHelpFinder, 0, nullptr);
        help.Uninit();
        EXPECT_EQ(c.calls, html.calls);
    }
}

TEST_F(FakeHtmlHelpTest, HelpFileShowsTheGivenFileForTheMappedCommand)
{
    CHelpFile help;
    ASSERT_TRUE(help.Init(nullptr, kOwner, kHelpPath));
    // The second argument travels through as the data of the HTML Help call, here 42, while
    // command 1 becomes 15.
    help.Show(1, 42, nullptr);                   // HELP_CONTEXT: HH_HELP_CONTEXT
    help.Show(kHelpFinder, 0, "C:\\other.chm");  // a file of the caller's
    // An empty file name counts as none given, just like null, so the path from Init is used and
    // not the caller's file of the line before.
    help.Show(2, 0, "");                         // HELP_QUIT: HH_CLOSE_ALL, on the file of Init
    help.Uninit();
    EXPECT_THAT(html.calls,
                ElementsAre("initialize -> 101",
                            "command 15 window 77 file 'C:\\Program Files\\Glidedeck\\Glidedeck.chm' data 42",
                            "command 0 window 77 file 'C:\\other.chm' data 0",
                            "command 18 window 77 file 'C:\\Program Files\\Glidedeck\\Glidedeck.chm' data 0",
                            "uninitialize 101"));
}

// Commands without a counterpart map to 0, the same result as HELP_FINDER. So 4, 257, 0 and
// 0xFFFFFFFF all give 0, and the caller cannot tell an unknown command from a request for the
// finder.
TEST(HelpCommandMapTest, WinHelpCommandsToHtmlHelpCommands)
{
    struct Case {
        const char* what;
        UINT winHelp;
        UINT htmlHelp;
    } const cases[] = {
        {"HELP_CONTEXT", 1, 15},      {"HELP_QUIT", 2, 18},   {"HELP_INDEX", 3, 2},       {"HELP_CONTEXTPOPUP", 8, 14},
        {"HELP_CONTEXTMENU", 10, 16}, {"HELP_FINDER", 11, 0}, {"HELP_WM_HELP", 12, 17},   {"HELP_HELPONHELP", 4, 0},
        {"HELP_KEY", 257, 0},         {"zero", 0, 0},         {"largest", 0xFFFFFFFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.htmlHelp, MapHelpCommand(c.winHelp));
    }
}

}  // namespace
}  // namespace help_test
