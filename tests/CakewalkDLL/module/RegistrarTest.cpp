// The registrar that runs registration scripts, against a scratch key that
// stands in for HKEY_CLASSES_ROOT.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Registrar.h"
#include "RegistryScratch.h"
#include "TestScripts.h"

using namespace module_test;

namespace {

// Googletest builds a new fixture object for each test, so each one starts with an empty scratch
// key and a registrar that knows only the MODULE replacement. The order of the members matters:
// scratch is constructed first and destroyed last, so the redirection surrounds the registrar's
// whole life.
class RegistrarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no script is run while
        // HKEY_CLASSES_ROOT still means the real one.
        ASSERT_TRUE(scratch.Ready());
        // The apostrophe in the path is also the script language's quote character. The tests
        // expect the path back unchanged, so a replacement must not be able to end the quoted
        // string it is put into.
        registrar.AddReplacement(L"MODULE", L"C:\\Plug-ins\\it's here.dll");
    }

    std::set<std::wstring> Dump() const { return DumpTree(scratch.Key()); }

    ScratchClassesRoot scratch;
    com::Registrar registrar;
};

// Exercises a plain key, NoRemove, ForceRemove, a quoted key name and both value types in one
// script. Doubled characters stand for one: '100%% ''quoted''' is stored as 100% 'quoted'. The
// hexadecimal number is the largest a DWORD holds, 4294967295.
const wchar_t kScript[] =
    LR"(
HKCR
{
    Sample.Class.1 = s 'Sample Class'
    {
        CLSID = s '{00000000-0000-4000-8000-000000000001}'
    }
    NoRemove CLSID
    {
        ForceRemove {00000000-0000-4000-8000-000000000001} = s 'Sample Class'
        {
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'both'
            }
            'Quoted Name' = s '100%% ''quoted'''
            Numbers
            {
                val Decimal = d 42
                val Hex = d '0xFFFFFFFF'
            }
        }
    }
}
)";

TEST_F(RegistrarTest, RegisteringWritesKeysValuesAndReplacements)
{
    ASSERT_EQ(S_OK, registrar.RegisterScript(kScript));
    const std::wstring key = L"CLSID\\{00000000-0000-4000-8000-000000000001}";
    // The set is compared whole, so an unwanted extra key or value fails the test just as a
    // missing one does. Keys that only hold other keys, such as CLSID, have lines too.
    const std::set<std::wstring> expected = {
        L"Sample.Class.1",
        L"Sample.Class.1|@=Sample Class",
        L"Sample.Class.1\\CLSID",
        L"Sample.Class.1\\CLSID|@={00000000-0000-4000-8000-000000000001}",
        L"CLSID",
        key,
        key + L"|@=Sample Class",
        key + L"\\InprocServer32",
        key + L"\\InprocServer32|@=C:\\Plug-ins\\it's here.dll",
        key + L"\\InprocServer32|ThreadingModel=both",
        key + L"\\Quoted Name",
        key + L"\\Quoted Name|@=100% 'quoted'",
        key + L"\\Numbers",
        key + L"\\Numbers|Decimal=dword:42",
        key + L"\\Numbers|Hex=dword:4294967295",
    };
    EXPECT_EQ(expected, Dump());
}

TEST_F(RegistrarTest, ForceRemoveRewritesTheKeyWhole)
{
    const std::wstring key = L"CLSID\\{00000000-0000-4000-8000-000000000001}";
    // Stale gets a child of its own so that the removal has to be recursive: a registry key that
    // still has subkeys cannot be deleted by a plain key deletion.
    CreateKey(scratch.Key(), key + L"\\Stale\\Deeper", L"old");
    SetString(scratch.Key(), key, L"StaleValue", L"old");
    CreateKey(scratch.Key(), L"CLSID\\{Other}", L"kept");
    ASSERT_EQ(S_OK, registrar.RegisterScript(kScript));
    const std::set<std::wstring> once = Dump();
    EXPECT_EQ(0u, once.count(key + L"\\Stale"));
    EXPECT_EQ(0u, once.count(key + L"|StaleValue=old"));
    EXPECT_EQ(1u, once.count(L"CLSID\\{Other}|@=kept")) << "NoRemove keeps the rest of CLSID";

    // The second run meets its own keys instead of an empty tree, so the ForceRemove key is
    // deleted and written again while the others are reused.
    ASSERT_EQ(S_OK, registrar.RegisterScript(kScript));
    EXPECT_EQ(once, Dump()) << "registering twice leaves one copy of each key";
}

TEST_F(RegistrarTest, UnregisteringRemovesOnlyWhatTheScriptWrote)
{
    ASSERT_EQ(S_OK, registrar.RegisterScript(kScript));
    // Entries of others inside keys the script names.
    SetString(scratch.Key(), L"Sample.Class.1", L"Foreign", L"kept");
    CreateKey(scratch.Key(), L"CLSID\\{Other}", L"kept");
    // Sits below the ForceRemove key, so it is expected to vanish even though the script does not
    // name it.
    CreateKey(scratch.Key(), L"CLSID\\{00000000-0000-4000-8000-000000000001}\\Foreign", L"gone");

    ASSERT_EQ(S_OK, registrar.UnregisterScript(kScript));
    // A plain key stays while it holds something else, without its own
    // default value; NoRemove stays; ForceRemove goes with everything in it.
    const std::set<std::wstring> expected = {
        L"Sample.Class.1", L"Sample.Class.1|Foreign=kept", L"CLSID", L"CLSID\\{Other}", L"CLSID\\{Other}|@=kept",
    };
    // Sample.Class.1 survives only because of its Foreign value; its CLSID subkey held nothing
    // else and is gone.
    EXPECT_EQ(expected, Dump());
}

TEST_F(RegistrarTest, UnregisteringAnEmptiedPlainKeyDeletesIt)
{
    // Outer has no value and only Inner below it, so it becomes empty, and can be deleted, only
    // after Inner has gone. Kept loses W but stays, which leaves the single line the dump is
    // expected to have.
    const wchar_t script[] = L"HKCR { Outer { Inner = s 'x' { val V = d 1 } } NoRemove Kept { val W = s 'y' } }";
    ASSERT_EQ(S_OK, registrar.RegisterScript(script));
    ASSERT_EQ(S_OK, registrar.UnregisterScript(script));
    EXPECT_EQ((std::set<std::wstring>{L"Kept"}), Dump()) << "the script's values go even from a NoRemove key";
    // Outer no longer exists at this point, while Kept exists without W, so both a missing key and
    // a missing value have to be tolerated.
    ASSERT_EQ(S_OK, registrar.UnregisterScript(script)) << "nothing left to remove is no failure";
}

TEST_F(RegistrarTest, MalformedScriptsAreRefusedAndWriteNothing)
{
    // Builds 40 keys nested in each other, k0 to k39. The second loop closes those 40 and the last
    // brace closes HKCR, so the braces balance and depth is the only reason to refuse the script.
    std::wstring deep = L"HKCR { ";
    for (int i = 0; i < 40; ++i)
        deep += L"k" + std::to_wstring(i) + L" { ";
    for (int i = 0; i < 40; ++i)
        deep += L"} ";
    deep += L"}";
    struct Case {
        const char* name;
        std::wstring script;
    };
    // The limits are probed one step beyond: 4294967296 is one more than a DWORD can hold, and 256
    // characters is one more than the 255 a registry key name may have. The last case starts with
    // a valid root, so a registrar that wrote while parsing would leave key a behind.
    const Case cases[] = {
        {"empty", L""},
        {"blank", L"  \r\n\t "},
        {"root without block", L"HKCR"},
        {"unknown root", L"HKXX { a }"},
        {"quoted root", L"'HKCR' { a }"},
        {"block never closed", L"HKCR { a { b }"},
        {"extra close", L"HKCR { a } }"},
        {"value type missing", L"HKCR { a = }"},
        {"unknown value type", L"HKCR { a = x 'v' }"},
        {"string not quoted", L"HKCR { a = s v }"},
        {"quote never closed", L"HKCR { a = s 'v }"},
        {"bad number", L"HKCR { a = d 12x }"},
        {"number too large", L"HKCR { a = d 4294967296 }"},
        {"empty number", L"HKCR { a = d '' }"},
        {"value outside a key", L"HKCR { val a = s 'v' }"},
        {"value without name", L"HKCR { a { val = s 'v' } }"},
        {"value without equals", L"HKCR { a { val b s 'v' } }"},
        {"empty key name", L"HKCR { '' }"},
        {"key name with a path", L"HKCR { a\\b }"},
        {"key name too long", L"HKCR { " + std::wstring(256, L'k') + L" }"},
        {"unknown replacement", L"HKCR { a = s '%UNKNOWN%' }"},
        {"replacement never closed", L"HKCR { a = s '%MODULE' }"},
        {"nested too deep", deep},
        {"good root then a broken one", L"HKCR { a = s 'v' } HKCR { b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(com::kRegistryScriptSyntaxError, registrar.RegisterScript(c.script));
        // Unregistering has to refuse the same scripts with the same code, so a broken script is
        // not taken for one with nothing to remove.
        EXPECT_EQ(com::kRegistryScriptSyntaxError, registrar.UnregisterScript(c.script));
        // Checked inside the loop, so that a stray write is reported under the name of the case
        // that caused it.
        EXPECT_TRUE(Dump().empty());
    }
}

TEST_F(RegistrarTest, ScriptsAreReadFromRegistryResources)
{
    // A null name gives the handle of the running test program, whose own resources hold the
    // scripts. The call adds no reference, so nothing has to be released.
    HMODULE self = GetModuleHandleW(nullptr);
    struct Case {
        const char* name;
        UINT id;
        const wchar_t* value;
    };
    // The expected text is a line as DumpTree writes it, with @ for the default value. The
    // accented letter in the first case would come out wrong if the bytes were not decoded as
    // UTF-8.
    const Case cases[] = {
        {"UTF-8 with byte-order mark", kUtf8BomScript, L"Encoding|@=utf-8 \u00e9"},
        {"UTF-8 without mark", kUtf8Script, L"Encoding|@=plain"},
        {"UTF-16 with byte-order mark", kUtf16Script, L"Encoding|@=utf-16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(S_OK, registrar.RegisterResource(self, c.id));
        EXPECT_EQ((std::set<std::wstring>{L"Encoding", c.value}), Dump());
        // Removing Encoding again gives the next case an empty tree, so its result cannot come
        // from the script before it.
        ASSERT_EQ(S_OK, registrar.UnregisterResource(self, c.id));
        EXPECT_TRUE(Dump().empty());
    }
    EXPECT_EQ(com::kRegistryScriptSyntaxError, registrar.RegisterResource(self, kInvalidUtf8Script));
    // Only failure is required for an absent resource, not a certain code, whereas undecodable
    // text has to count as a syntax error.
    EXPECT_TRUE(FAILED(registrar.RegisterResource(self, kMissingScript)));
    EXPECT_TRUE(Dump().empty());
}

}  // namespace
