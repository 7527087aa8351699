// The system's HTML Help control, loaded for real. Under Wine the control
// loads but its initialisation gives no cookie, so what help shows is tested
// against the fake; this test checks that the real control is found and its
// entry resolved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/HelpFile.h"
#include "help/HtmlHelpControlPath.h"
#include "help/HtmlHelpLoader.h"

namespace help_test {
namespace {

using ::testing::ElementsAre;

// The system's loader, recording what it is asked and what it answers.
class RecordingSystemLoader final : public ILibraryLoader {
public:
    HMODULE Load(const char* path) override
    {
        loads.push_back(path);
        return loaded = SystemLibraryLoader().Load(path);
    }
    FARPROC Resolve(HMODULE library, WORD ordinal) override
    {
        ordinals.push_back(ordinal);
        return resolved = SystemLibraryLoader().Resolve(library, ordinal);
    }

    std::vector<std::string> loads;
    std::vector<WORD> ordinals;
    HMODULE loaded = nullptr;
    FARPROC resolved = nullptr;
};

TEST(RealHtmlHelpTest, LoadsTheRegisteredControlAndResolvesHtmlHelpA)
{
    // Through the process's own loader, as the page reaches it.
    CHelpFile help;
    help.Init(nullptr, nullptr, "C:\\Glidedeck\\Glidedeck.chm");
    help.Uninit();
    const HMODULE control = GetModuleHandleA("hhctrl.ocx");
    ASSERT_NE(nullptr, control) << "the process's loader did not load hhctrl.ocx";

    // A loader of its own shows what was loaded: the registered control,
    // whose export 14 is HtmlHelpA.
    char registered[MAX_PATH + 1];
    ASSERT_TRUE(ReadHtmlHelpControlPath(registered, sizeof registered));
    RecordingSystemLoader system;
    CHtmlHelpLoader loader(system);
    DWORD cookie = 0;
    loader.Call(nullptr, nullptr, 28, reinterpret_cast<DWORD_PTR>(&cookie));
    if (cookie != 0)
        loader.Call(nullptr, nullptr, 29, cookie);

    EXPECT_THAT(system.loads, ElementsAre(std::string(registered)));
    EXPECT_EQ(control, system.loaded);
    EXPECT_THAT(system.ordinals, ElementsAre(14));
    EXPECT_NE(nullptr, system.resolved);
    EXPECT_EQ(GetProcAddress(control, "HtmlHelpA"), system.resolved);
}

TEST(RealHtmlHelpTest, WideLoaderResolvesHtmlHelpWOfTheRegisteredControl)
{
    char registered[MAX_PATH + 1];
    ASSERT_TRUE(ReadHtmlHelpControlPath(registered, sizeof registered));
    RecordingSystemLoader system;
    CHtmlHelpWideLoader loader(system);
    DWORD cookie = 0;
    loader.Call(nullptr, nullptr, 28, reinterpret_cast<DWORD_PTR>(&cookie));
    if (cookie != 0)
        loader.Call(nullptr, nullptr, 29, cookie);

    EXPECT_THAT(system.loads, ElementsAre(std::string(registered)));
    ASSERT_NE(nullptr, system.loaded);
    EXPECT_THAT(system.ordinals, ElementsAre(15));
    EXPECT_NE(nullptr, system.resolved);
    EXPECT_EQ(GetProcAddress(system.loaded, "HtmlHelpW"), system.resolved);
}

}  // namespace
}  // namespace help_test
