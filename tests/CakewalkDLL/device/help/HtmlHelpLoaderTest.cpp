// Loading the HTML Help control on first use: from its registered path, else
// by name; each entry by its ordinal (HtmlHelpA 14, HtmlHelpW 15), with its
// own library, entry and failure, a failure remembered for good.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlRegistration.h"
#include "HelpTestSupport.h"

namespace help_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char kRegisteredControl[] = "C:\\Controls\\hhctrl.ocx";
// Command 28 is given the address of a DWORD, where the control writes its cookie; command 29 is
// given that cookie itself as its data.
const UINT kInitialize = 28;
const UINT kUninitialize = 29;

// Each char becomes one wchar_t by its value, with no code page, which is right for the ASCII
// names used here. Null gives an empty string, so a caller that must pass null on has to test its
// own pointer.
std::wstring Widened(const char* text)
{
    return text != nullptr ? std::wstring(text, text + std::strlen(text)) : std::wstring();
}

// A loader of one entry as the tests drive it, with 8-bit file names that
// reach HtmlHelpW widened.
class EntryLoader {
public:
    // The tests own their loaders through unique_ptr<EntryLoader>, so deletion through the base
    // must reach the derived destructor and the loader it holds.
    virtual ~EntryLoader() = default;
    virtual HWND Call(HWND window, const char* file, UINT command, DWORD_PTR data) = 0;
};

class NarrowLoader final : public EntryLoader {
public:
    // A new wrapper starts with nothing loaded and no failure remembered, which is why each case
    // makes its own; the library loader is passed by reference and must outlive it.
    explicit NarrowLoader(ILibraryLoader& libraries) : m_loader(libraries) {}
    HWND Call(HWND window, const char* file, UINT command, DWORD_PTR data) override
    {
        return m_loader.Call(window, file, command, data);
    }

private:
    CHtmlHelpLoader m_loader;
};

class WideLoader final : public EntryLoader {
public:
    explicit WideLoader(ILibraryLoader& libraries) : m_loader(libraries) {}
    HWND Call(HWND window, const char* file, UINT command, DWORD_PTR data) override
    {
        // The widened copy is a local so that its characters last until the call returns. A null
        // file is passed on as null, not as an empty name, because the initialise command comes
        // without a file.
        const std::wstring wide = Widened(file);
        return m_loader.Call(window, file != nullptr ? wide.c_str() : nullptr, command, data);
    }

private:
    CHtmlHelpWideLoader m_loader;
};

HWND CallProcessWide(HWND window, const char* file, UINT command, DWORD_PTR data)
{
    const std::wstring wide = Widened(file);
    return CallHtmlHelpW(window, file != nullptr ? wide.c_str() : nullptr, command, data);
}

struct Entry {
    const char* name;
    WORD ordinal;
    const char* recorded;  // how the fake's record of a call through it begins
    // Makes a loader rather than holding one: a loader remembers its library or its failure, so
    // sharing one would let a case decide the result of the next.
    std::function<std::unique_ptr<EntryLoader>(ILibraryLoader&)> makeLoader;
    // The process's loader of the entry: CallHtmlHelp or CallHtmlHelpW.
    std::function<HWND(HWND, const char*, UINT, DWORD_PTR)> callProcess;
};

const Entry kEntries[] = {
    {"HtmlHelpA", 14, "", [](ILibraryLoader& l) { return std::make_unique<NarrowLoader>(l); }, CallHtmlHelp},
    {"HtmlHelpW", 15, "wide ", [](ILibraryLoader& l) { return std::make_unique<WideLoader>(l); }, CallProcessWide},
};

// A first use of HTML Help: the answer is the cookie, 0 for none.
DWORD Initialize(const std::function<HWND(HWND, const char*, UINT, DWORD_PTR)>& call)
{
    // Starts at 0 so that a call that never reaches the control, and so writes nothing, reads as
    // no cookie. The HWND the call returns is not looked at.
    DWORD cookie = 0;
    call(nullptr, nullptr, kInitialize, reinterpret_cast<DWORD_PTR>(&cookie));
    return cookie;
}

DWORD Initialize(EntryLoader& target)
{
    // Capturing the target by reference is enough, as the function object is used only until this
    // call returns.
    return Initialize([&target](HWND w, const char* f, UINT c, DWORD_PTR d) { return target.Call(w, f, c, d); });
}

class HtmlHelpLoaderTest : public FakeHtmlHelpTest {
protected:
    void RegisterControl(const std::string& path)
    {
        // The path is stored with its terminating zero here; the test of values without one
        // registers its paths itself. ASSERT_TRUE leaves only this helper, so after a failure the
        // calling test still runs on.
        ASSERT_TRUE(RegisterControlPath(classesRoot.Key(), path, Terminator::kStored));
    }
};

// Shares the fixture of the plain tests, and adds the parameter so that each TEST_P runs once for
// HtmlHelpA and once for HtmlHelpW.
class HtmlHelpEntryTest : public HtmlHelpLoaderTest, public ::testing::WithParamInterface<Entry> {};

TEST_P(HtmlHelpEntryTest, FindsTheControlOnFirstUse)
{
    const Entry& entry = GetParam();
    struct Case {
        const char* what;
        const char* registered;  // null: no registered control
        // The only names the fake agrees to load, while loads below lists the names expected to be
        // tried, in order, including those that fail.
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
        // Removes the path registered by the case before; otherwise the case without a registered
        // control would still find it. In the first case there may be nothing to delete, so the
        // result is not checked.
        RegDeleteTreeW(classesRoot.Key(), L"CLSID");
        // Tests the pointer and not the text: the empty string of the last case is registered as
        // an empty path, which is a different case from no registration.
        if (c.registered)
            RegisterControl(c.registered);
        html.loadable = c.loadable;
        html.loads.clear();
        html.resolved.clear();
        const std::unique_ptr<EntryLoader> fresh = entry.makeLoader(html);

        EXPECT_NE(0u, Initialize(*fresh));
        EXPECT_NE(0u, Initialize(*fresh));
        // Loaded and resolved once, for both calls.
        EXPECT_EQ(c.loads, html.loads);
        EXPECT_THAT(html.resolved, ElementsAre(entry.ordinal));
    }
}

TEST_F(HtmlHelpLoaderTest, RegisteredPathWithoutItsTerminatingZeroLoadsAsWritten)
{
    // A path of the given length in a folder of long names, ending in hhctrl.ocx.
    const auto pathOfLength = [](size_t length) {
        const std::string file = "\\hhctrl.ocx";
        // The drive prefix takes 3 characters and the file name with its backslash 11, so a length
        // of 260 gives 246 times 'd'. The length must be at least 14, or the unsigned subtraction
        // wraps.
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
        // Each case overwrites the value of the one before, so no key is deleted between them.
        // Without a stored zero, the end of the path can come only from the size of the value.
        ASSERT_TRUE(RegisterControlPath(classesRoot.Key(), c.path, Terminator::kMissing));
        // Both names can be loaded, so the record shows which one the loader chose: had it tried
        // the path of 261 characters, that load would succeed and appear in place of hhctrl.ocx.
        html.loadable = {c.path, "hhctrl.ocx"};
        html.loads.clear();
        NarrowLoader fresh(html);

        EXPECT_NE(0u, Initialize(fresh));
        EXPECT_EQ(c.loads, html.loads);
    }
}

TEST_P(HtmlHelpEntryTest, FailureIsRememberedAndNotTriedAgain)
{
    const Entry& entry = GetParam();
    RegisterControl(kRegisteredControl);
    // The control with every entry but this one.
    std::set<WORD> otherEntries = {14, 15};
    // Leaves {15} when HtmlHelpA is tested and {14} when HtmlHelpW is, so the control loads but
    // the ordinal asked for is missing.
    otherEntries.erase(entry.ordinal);
    struct Case {
        const char* what;
        std::set<std::string> loadable;
        std::set<WORD> exports;
        std::vector<std::string> loads;
        // Stays empty when no library loads, since there is nothing to look an ordinal up in.
        std::vector<WORD> resolved;
    } const cases[] = {
        {"neither the registered control nor hhctrl.ocx loads", {}, {14, 15}, {kRegisteredControl, "hhctrl.ocx"}, {}},
        {"the control lacks the entry's export",
         {kRegisteredControl},
         otherEntries,
         {kRegisteredControl},
         {entry.ordinal}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        html.loadable = c.loadable;
        html.exports = c.exports;
        html.loads.clear();
        html.resolved.clear();
        const std::unique_ptr<EntryLoader> fresh = entry.makeLoader(html);

        EXPECT_EQ(0u, Initialize(*fresh));
        EXPECT_EQ(c.loads, html.loads);
        EXPECT_EQ(c.resolved, html.resolved);

        // Once the control is there, the failed loader still tries nothing.
        html.loadable = {kRegisteredControl, "hhctrl.ocx"};
        // With the libraries and both exports now available, a second attempt would succeed; the
        // unchanged records below therefore prove that none was made.
        html.exports = {14, 15};
        EXPECT_EQ(nullptr, fresh->Call(nullptr, "C:\\Help\\Glidedeck.chm", 0, 0));
        EXPECT_EQ(0u, Initialize(*fresh));
        EXPECT_EQ(c.loads, html.loads);
        EXPECT_EQ(c.resolved, html.resolved);
    }
    // The calls are not cleared between the cases, so this one check covers both: no call reached
    // the control, before or after it became available.
    EXPECT_THAT(html.calls, IsEmpty());
}

TEST_P(HtmlHelpEntryTest, CallsTheEntryWithItsArgumentsAndPassesItsAnswerOn)
{
    const Entry& entry = GetParam();
    // An arbitrary number in place of a real window; the fake writes it into its record, where it
    // must come back as 77.
    const HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(77));
    // Uses the process's loader instead of one made for the case. The cookie is asserted because
    // the record compared below contains the same 101.
    ASSERT_EQ(101u, Initialize(entry.callProcess));
    EXPECT_EQ(FakeHtmlHelp::HelpWindow(), entry.callProcess(window, "C:\\Help\\Glidedeck.chm", 15, 4242));
    // Held as a std::string because two C strings cannot be joined with +. For HtmlHelpW the
    // second record then begins \"wide command 15 window 77\".
    const std::string recorded = entry.recorded;
    EXPECT_THAT(html.calls, ElementsAre(recorded + "initialize -> 101",
                                        recorded + "command 15 window 77 file 'C:\\Help\\Glidedeck.chm' data 4242"));
}

// The entry's name ends the test's name, as in FindsTheControlOnFirstUse/HtmlHelpA, so names in
// the table must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EachEntry, HtmlHelpEntryTest, ::testing::ValuesIn(kEntries),
                         [](const ::testing::TestParamInfo<Entry>& param) { return std::string(param.param.name); });

// The two entries load the control each for itself, and a failure of one
// leaves the other to find its own.
TEST_F(HtmlHelpLoaderTest, EachEntryHasItsOwnLibraryEntryAndFailure)
{
    // Without ordinal 14 the narrow entry fails only after its library has loaded, so the wide
    // entry's success needs a second load of hhctrl.ocx, by name because nothing is registered.
    html.exports = {15};
    EXPECT_EQ(0u, Initialize(CallHtmlHelp));
    const DWORD cookie = Initialize(CallProcessWide);
    EXPECT_EQ(101u, cookie);
    EXPECT_EQ(std::vector<std::string>({"hhctrl.ocx", "hhctrl.ocx"}), html.loads);
    EXPECT_EQ(std::vector<WORD>({14, 15}), html.resolved);

    // Neither tries again: the narrow entry's failure and the wide entry's
    // library and entry are each kept.
    html.exports = {14, 15};
    EXPECT_EQ(nullptr, CallHtmlHelp(nullptr, nullptr, kUninitialize, cookie));
    EXPECT_EQ(nullptr, CallProcessWide(nullptr, nullptr, kUninitialize, cookie));
    EXPECT_EQ(std::vector<std::string>({"hhctrl.ocx", "hhctrl.ocx"}), html.loads);
    EXPECT_EQ(std::vector<WORD>({14, 15}), html.resolved);
    EXPECT_THAT(html.calls, ElementsAre("wide initialize -> 101", "wide uninitialize 101"));
}

TEST_F(HtmlHelpLoaderTest, FreeFunctionsReachTheInstalledLoader)
{
    const HWND owner = reinterpret_cast<HWND>(static_cast<UINT_PTR>(77));
    // The records expected below have no \"wide \" prefix, so these functions must go through the
    // HtmlHelpA entry.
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
