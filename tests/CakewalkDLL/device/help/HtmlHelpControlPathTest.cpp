// The registered path of the HTML Help control, read from a scratch
// HKEY_CLASSES_ROOT.
#include <gtest/gtest.h>

#include <string>

#include "../../module/RegistryScratch.h"
#include "ControlRegistration.h"
#include "help/HtmlHelpControlPath.h"

namespace help_test {
namespace {

// Not zero, so a terminator found in the buffer must have been written by the function under test.
const char kFiller = 'X';

enum class Stored { kNoKey, kNoValue, kTerminated, kUnterminated };

// A failed ASSERT_TRUE leaves only this function, not the calling test, which then carries on with
// the key as it is. These macros also require the function to return void.
void Store(HKEY classesRoot, Stored how, const std::string& path)
{
    switch (how) {
    case Stored::kNoKey: break;
    case Stored::kNoValue: ASSERT_TRUE(RegisterControlKeyOnly(classesRoot)); break;
    case Stored::kTerminated: ASSERT_TRUE(RegisterControlPath(classesRoot, path, Terminator::kStored)); break;
    case Stored::kUnterminated: ASSERT_TRUE(RegisterControlPath(classesRoot, path, Terminator::kMissing)); break;
    }
}

TEST(HtmlHelpControlPathTest, ReadsIntoAnAlwaysTerminatedBuffer)
{
    // The limit of 15 applies to the stored bytes, including a stored zero. "C:\hhctrl\x.ocx" has
    // 15 characters: without its zero it just fits, and with it the 16 bytes are one too many.
    // "C:\hhctrl\x.oc" has 14 and fits with its zero.
    const DWORD size = 16;  // 15 bytes of the value and the terminator
    struct Case {
        const char* what;
        Stored how;
        std::string value;
        bool found;
        std::string expected;
    } const cases[] = {
        {"terminated value", Stored::kTerminated, "C:\\hh\\ctrl.ocx", true, "C:\\hh\\ctrl.ocx"},
        {"value without its terminating zero", Stored::kUnterminated, "C:\\hh\\ctrl.ocx", true, "C:\\hh\\ctrl.ocx"},
        {"unterminated, filling the room exactly", Stored::kUnterminated, "C:\\hhctrl\\x.ocx", true,
         "C:\\hhctrl\\x.ocx"},
        {"terminated, filling the room exactly", Stored::kTerminated, "C:\\hhctrl\\x.oc", true, "C:\\hhctrl\\x.oc"},
        {"unterminated, one byte too long", Stored::kUnterminated, "C:\\hhctrl\\xy.ocx", false, ""},
        {"terminated, one byte too long", Stored::kTerminated, "C:\\hhctrl\\x.ocx", false, ""},
        {"empty value", Stored::kTerminated, "", false, ""},
        {"key without a default value", Stored::kNoValue, "", false, ""},
        {"no key", Stored::kNoKey, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scratch root for each case, so the key of one row cannot be found by the "no key"
        // row.
        module_test::ScratchClassesRoot classesRoot;
        ASSERT_TRUE(classesRoot.Ready());
        Store(classesRoot.Key(), c.how, c.value);

        std::string buffer(size, kFiller);
        EXPECT_EQ(c.found, ReadHtmlHelpControlPath(&buffer[0], size));
        // The first zero ends the text. Where nothing is found the expected text is empty, so the
        // function must have put a zero in the first byte even on failure.
        const size_t end = buffer.find('\0');
        ASSERT_NE(std::string::npos, end) << "no terminator in the buffer";
        EXPECT_EQ(c.expected, buffer.substr(0, end));
    }
}

TEST(HtmlHelpControlPathTest, NoBufferReadsNothing)
{
    module_test::ScratchClassesRoot classesRoot;
    ASSERT_TRUE(classesRoot.Ready());
    // A readable path is registered, so the FALSE answers below can come only from the missing
    // buffer or the size of 0.
    ASSERT_TRUE(RegisterControlPath(classesRoot.Key(), "C:\\hh\\ctrl.ocx", Terminator::kStored));
    EXPECT_FALSE(ReadHtmlHelpControlPath(nullptr, 16));
    char one = kFiller;
    EXPECT_FALSE(ReadHtmlHelpControlPath(&one, 0));
    // With size 0 not even a terminator may be written, so the byte keeps its filler.
    EXPECT_EQ(kFiller, one);
}

}  // namespace
}  // namespace help_test
