// DllRegisterServer and DllUnregisterServer of the built library, with
// HKEY_CLASSES_ROOT redirected to a scratch key.
#include <gtest/gtest.h>

#include <cwctype>
#include <set>
#include <string>

#include "CakewalkLibrary.h"
#include "LibraryIds.h"
#include "RegistryScratch.h"

using namespace module_test;

namespace {

// Registry names are case-insensitive, and the system's type-library
// registration writes "Typelib".
std::wstring Lowercase(std::wstring text)
{
    // The parameter is a copy, so it can be changed in place without touching the caller's string.
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// Seven is the length of "typelib". For a shorter line substr returns the whole line, so the
// comparison is simply false and nothing is thrown.
bool IsTypeLibraryLine(const std::wstring& line) { return Lowercase(line.substr(0, 7)) == L"typelib"; }

// The library is loaded into the test process and its exports are called there. This matters
// because the redirection of HKEY_CLASSES_ROOT applies to the current process only: a registration
// run in a separate process would write to the real key.
class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked before anything is called, since the tests call the exports through function
        // pointers. Either assertion failing skips the test body.
        ASSERT_TRUE(CakewalkLibrary().Complete()) << "glidedeck_cakewalk.dll or an export is missing";
        ASSERT_TRUE(scratch.Ready());
        path = CakewalkLibraryPath();
    }

    std::set<std::wstring> Dump() const { return DumpTree(scratch.Key()); }

    // The dump without the type library's keys, which the system's
    // type-library registration writes.
    std::set<std::wstring> ScriptKeys() const
    {
        // Only lines under TypeLib are dropped. Comparing the rest as a whole set therefore also
        // catches anything that registration writes under some other top-level key.
        std::set<std::wstring> keys;
        for (const std::wstring& line : Dump()) {
            if (!IsTypeLibraryLine(line))
                keys.insert(line);
        }
        return keys;
    }

    // The keys and values of registration scripts 103 and 104.
    std::set<std::wstring> ExpectedScriptKeys() const
    {
        // Both texts carry their braces, as the key names and the CLSID values need them. Each
        // class is listed under a versioned name, a version-independent name and its CLSID, and
        // the three refer to each other. HelpFilePath ends in a bare equals sign because the value
        // exists but is an empty string.
        const std::wstring c = kClsidControlSurfaceText;
        const std::wstring p = kClsidPropPageText;
        return {
            L"CakewalkControlSurfaces",
            L"CakewalkControlSurfaces\\" + c,
            L"CakewalkControlSurfaces\\" + c + L"|Description=Tonevale Glidedeck",
            L"CakewalkControlSurfaces\\" + c + L"|HelpFilePath=",
            L"Glidedeck.ControlSurface.1",
            L"Glidedeck.ControlSurface.1|@=ControlSurface Class",
            L"Glidedeck.ControlSurface.1\\CLSID",
            L"Glidedeck.ControlSurface.1\\CLSID|@=" + c,
            L"Glidedeck.ControlSurface",
            L"Glidedeck.ControlSurface|@=ControlSurface Class",
            L"Glidedeck.ControlSurface\\CLSID",
            L"Glidedeck.ControlSurface\\CLSID|@=" + c,
            L"CLSID",
            L"CLSID\\" + c,
            L"CLSID\\" + c + L"|@=ControlSurface Class",
            L"CLSID\\" + c + L"\\ProgID",
            L"CLSID\\" + c + L"\\ProgID|@=Glidedeck.ControlSurface.1",
            L"CLSID\\" + c + L"\\VersionIndependentProgID",
            L"CLSID\\" + c + L"\\VersionIndependentProgID|@=Glidedeck.ControlSurface",
            L"CLSID\\" + c + L"\\InprocServer32",
            L"CLSID\\" + c + L"\\InprocServer32|@=" + path,
            L"CLSID\\" + c + L"\\InprocServer32|ThreadingModel=both",
            L"Glidedeck.ControlSurfacePropPage.1",
            L"Glidedeck.ControlSurfacePropPage.1|@=ControlSurface PropPage",
            L"Glidedeck.ControlSurfacePropPage.1\\CLSID",
            L"Glidedeck.ControlSurfacePropPage.1\\CLSID|@=" + p,
            L"Glidedeck.ControlSurfacePropPage",
            L"Glidedeck.ControlSurfacePropPage|@=ControlSurface PropPage",
            L"Glidedeck.ControlSurfacePropPage\\CLSID",
            L"Glidedeck.ControlSurfacePropPage\\CLSID|@=" + p,
            L"CLSID\\" + p,
            L"CLSID\\" + p + L"|@=ControlSurface PropPage",
            L"CLSID\\" + p + L"\\ProgID",
            L"CLSID\\" + p + L"\\ProgID|@=Glidedeck.ControlSurfacePropPage.1",
            L"CLSID\\" + p + L"\\VersionIndependentProgID",
            L"CLSID\\" + p + L"\\VersionIndependentProgID|@=Glidedeck.ControlSurfacePropPage",
            L"CLSID\\" + p + L"\\InprocServer32",
            L"CLSID\\" + p + L"\\InprocServer32|@=" + path,
            L"CLSID\\" + p + L"\\InprocServer32|ThreadingModel=both",
        };
    }

    ScratchClassesRoot scratch;
    std::wstring path;
};

TEST_F(RegistrationTest, WritesTheKeysAndValuesOfBothScripts)
{
    ASSERT_EQ(S_OK, CakewalkLibrary().registerServer());
    // Set equality works in both directions: a missing entry and an unexpected one both fail.
    EXPECT_EQ(ExpectedScriptKeys(), ScriptKeys());
}

TEST_F(RegistrationTest, RegistersTheTypeLibrary)
{
    ASSERT_EQ(S_OK, CakewalkLibrary().registerServer());
    // The expected and the dumped lines are both lowercased, so neither the system's spelling of
    // the key nor the case of the identifier's hex digits matters.
    const std::wstring version = Lowercase(std::wstring(L"TypeLib\\") + kLibidText + L"\\1.0");
    std::set<std::wstring> typeLibrary;
    for (const std::wstring& line : Dump()) {
        if (IsTypeLibraryLine(line))
            typeLibrary.insert(Lowercase(line));
    }
    EXPECT_EQ(1u, typeLibrary.count(version + L"|@=glidedeck 1.0 type library"));
    // A library loaded into this process has the same pointer size as the process, so the test's
    // own bitness tells which platform key to expect.
    const std::wstring platform = sizeof(void*) == 8 ? L"win64" : L"win32";
    // Resource 1 of the library file, in locale 1033's key.
    EXPECT_EQ(1u, typeLibrary.count(version + L"\\409\\" + platform + L"|@=" + Lowercase(path)));
}

TEST_F(RegistrationTest, RegisteringTwiceLeavesOneCopyOfEachKey)
{
    ASSERT_EQ(S_OK, CakewalkLibrary().registerServer());
    // Taken from the full dump, type library included, so a second registration may not change
    // those keys either.
    const std::set<std::wstring> once = Dump();
    // Left over from an older registration: the class key is rewritten whole.
    const std::wstring stale = std::wstring(L"CLSID\\") + kClsidControlSurfaceText + L"\\LocalServer32";
    // If registration merged into the existing class key instead of replacing it, this subkey
    // would survive and the second dump would have lines that the first lacks.
    CreateKey(scratch.Key(), stale, L"old.exe");
    ASSERT_EQ(S_OK, CakewalkLibrary().registerServer());
    EXPECT_EQ(once, Dump());
}

TEST_F(RegistrationTest, UnregisteringRemovesEverythingItWrote)
{
    ASSERT_EQ(S_OK, CakewalkLibrary().registerServer());
    ASSERT_EQ(S_OK, CakewalkLibrary().unregisterServer());
    // CLSID is never removed; the type-library collection key is the system's.
    EXPECT_EQ((std::set<std::wstring>{L"CLSID"}), ScriptKeys());
    // A line for the TypeLib key itself is accepted, but a longer one, naming a subkey or a value,
    // fails the comparison. Having no TypeLib key at all passes too.
    for (const std::wstring& line : Dump()) {
        if (IsTypeLibraryLine(line)) {
            EXPECT_EQ(L"typelib", Lowercase(line)) << "nothing of the type library is left";
        }
    }
}

TEST_F(RegistrationTest, UnregisteringKeepsOtherServersEntries)
{
    const std::wstring other = L"{11111111-2222-4333-8444-555555555555}";
    // Puts another class under both CLSID and CakewalkControlSurfaces, the two parent keys that
    // the library's own entries share with other servers.
    CreateKey(scratch.Key(), L"CLSID\\" + other + L"\\InprocServer32", L"other.dll");
    SetString(scratch.Key(), L"CakewalkControlSurfaces\\" + other, L"Description", L"Other surface");
    const std::set<std::wstring> before = Dump();

    ASSERT_EQ(S_OK, CakewalkLibrary().registerServer());
    ASSERT_EQ(S_OK, CakewalkLibrary().unregisterServer());
    // The earlier dump had no TypeLib key, but one may remain after unregistering, so the later
    // state is read through ScriptKeys. CakewalkControlSurfaces must stay here because it is not
    // empty.
    EXPECT_EQ(before, ScriptKeys());
}

TEST_F(RegistrationTest, UnregisteringWhatWasNeverRegisteredSucceeds)
{
    EXPECT_EQ(S_OK, CakewalkLibrary().unregisterServer());
    // Unregistering must not create keys on its way, not even CLSID, which stays behind after a
    // real registration.
    EXPECT_TRUE(Dump().empty());
}

}  // namespace
