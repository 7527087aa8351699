// Paths beside a module's file: its folder, or a file in that folder.
#include <gtest/gtest.h>

#include <string>

#include "ProbeCopy.h"
#include "help/ModuleFilePath.h"

namespace help_test {
namespace {

const char kHelpName[] = "Glidedeck.chm";
// Bytes the function must not write: the buffers are filled with them first.
const char kUntouched = '#';

struct PathResult {
    BOOL answer;
    std::string text;    // up to the first NUL
    std::string beyond;  // the bytes after the size given, which must stay untouched
};

PathResult Compose(HMODULE module, DWORD size, const char* name)
{
    const size_t guard = 8;
    std::string buffer(size + guard, kUntouched);
    PathResult result;
    result.answer = GetModuleFilePath(module, &buffer[0], size, name);
    result.text = std::string(buffer.c_str());
    result.beyond = buffer.substr(size);
    return result;
}

// The probe library loaded from a folder of its own, and from the root of
// drive C:.
class ModuleFilePathTest : public ::testing::Test {
protected:
    const std::string folder = "C:\\" + ProcessUnique("glidedeck help ");
    const std::string folderFile = folder + "\\probe.dll";
    const std::string rootFile = "C:\\" + ProcessUnique("glidedeck-help-probe-") + ".dll";
    ProbeCopy inFolder{folder, folderFile};
    ProbeCopy inRoot{"", rootFile};

    void SetUp() override
    {
        ASSERT_NE(nullptr, inFolder.Module()) << folderFile;
        ASSERT_NE(nullptr, inRoot.Module()) << rootFile;
    }
};

TEST_F(ModuleFilePathTest, FolderOrFileBesideTheModule)
{
    const DWORD roomy = MAX_PATH;
    struct Case {
        const char* what;
        HMODULE module;
        const char* name;
        std::string expected;
    } const cases[] = {
        {"folder, without a trailing backslash", inFolder.Module(), nullptr, folder},
        {"file in the folder", inFolder.Module(), kHelpName, folder + "\\Glidedeck.chm"},
        {"drive root keeps its backslash", inRoot.Module(), nullptr, "C:\\"},
        {"file in a drive's root", inRoot.Module(), kHelpName, "C:\\Glidedeck.chm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PathResult result = Compose(c.module, roomy, c.name);
        EXPECT_TRUE(result.answer);
        EXPECT_EQ(c.expected, result.text);
        EXPECT_EQ(std::string(8, kUntouched), result.beyond);
    }
}

TEST_F(ModuleFilePathTest, BufferTooSmall)
{
    const DWORD moduleLength = static_cast<DWORD>(folderFile.size());
    const DWORD nameLength = static_cast<DWORD>(sizeof kHelpName - 1);
    struct Case {
        const char* what;
        DWORD size;
        const char* name;
        BOOL answer;
        std::string expected;
    } const cases[] = {
        // The room asked for is the module's whole file name plus the name
        // and a terminator, however much of it the name replaces.
        {"name one byte short: keeps the module's file", moduleLength + nameLength, kHelpName, FALSE, folderFile},
        {"name just fits", moduleLength + nameLength + 1, kHelpName, TRUE, folder + "\\Glidedeck.chm"},
        {"module's file just fits", moduleLength + 1, nullptr, TRUE, folder},
        {"module's file cut short: no folder", moduleLength, nullptr, FALSE, folderFile.substr(0, moduleLength - 1)},
        {"module's file cut short, with a name", moduleLength, kHelpName, FALSE,
         folderFile.substr(0, moduleLength - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PathResult result = Compose(inFolder.Module(), c.size, c.name);
        EXPECT_EQ(c.answer, result.answer);
        EXPECT_EQ(c.expected, result.text);
        EXPECT_EQ(std::string(8, kUntouched), result.beyond);
    }
}

TEST_F(ModuleFilePathTest, NoBufferOrNoModuleAnswersFalse)
{
    EXPECT_FALSE(GetModuleFilePath(inFolder.Module(), nullptr, MAX_PATH, kHelpName));

    const PathResult empty = Compose(inFolder.Module(), 0, kHelpName);
    EXPECT_FALSE(empty.answer);
    EXPECT_EQ(std::string(8, kUntouched), empty.beyond);

    // A handle of no loaded module: nothing is composed from stale bytes.
    const HMODULE noModule = reinterpret_cast<HMODULE>(static_cast<UINT_PTR>(0x10000));
    const PathResult unknown = Compose(noModule, MAX_PATH, kHelpName);
    EXPECT_FALSE(unknown.answer);
    EXPECT_EQ("", unknown.text);
}

}  // namespace
}  // namespace help_test
