#pragma once
// Fixtures in which the help functions reach the fake HTML Help instead of
// the system's control. The registry's HKEY_CLASSES_ROOT is an empty scratch
// key, so no control is registered unless a test registers one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../../module/RegistryScratch.h"
#include "FakeHtmlHelp.h"
#include "help/HtmlHelp.h"
#include "help/HtmlHelpLoader.h"

namespace help_test {

// The fake control and a loader of each of its entries, which CallHtmlHelp
// and CallHtmlHelpW use while this lives.
struct InstalledFakeHtmlHelp {
    InstalledFakeHtmlHelp()
    {
        InstallHtmlHelpLoader(&loader);
        InstallHtmlHelpWideLoader(&wideLoader);
    }
    ~InstalledFakeHtmlHelp()
    {
        InstallHtmlHelpLoader(nullptr);
        InstallHtmlHelpWideLoader(nullptr);
    }
    InstalledFakeHtmlHelp(const InstalledFakeHtmlHelp&) = delete;
    InstalledFakeHtmlHelp& operator=(const InstalledFakeHtmlHelp&) = delete;

    FakeHtmlHelp html;
    CHtmlHelpLoader loader{html};
    CHtmlHelpWideLoader wideLoader{html};
};

class ScratchRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(classesRoot.Ready()); }

    module_test::ScratchClassesRoot classesRoot;
};

// Every test ends with no misuse of HTML Help recorded.
class FakeHtmlHelpTest : public ScratchRegistryTest {
protected:
    void TearDown() override { EXPECT_THAT(html.violations, ::testing::IsEmpty()); }

    InstalledFakeHtmlHelp fake;
    FakeHtmlHelp& html = fake.html;
    CHtmlHelpLoader& loader = fake.loader;
};

}  // namespace help_test
