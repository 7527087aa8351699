// The exceptions of the MIDI ports and their texts.

#include "SimulatedMidiTest.h"
#include "XMIDIExceptions.h"

#include <functional>
#include <memory>
#include <type_traits>

using namespace winmm_sim;
using ::testing::ElementsAre;

// Checked at compile time, so a changed base class stops the build. The memory failures must
// remain std::bad_alloc, or handlers for failed allocations would no longer catch them.
static_assert(std::is_base_of<std::exception, XMIDIInException>::value, "");
static_assert(std::is_base_of<std::exception, XMIDIOutException>::value, "");
static_assert(std::is_base_of<std::exception, XMIDIInEventFailure>::value, "");
static_assert(std::is_base_of<std::exception, XMIDIOutEventFailure>::value, "");
static_assert(std::is_base_of<std::bad_alloc, XMIDIInMemFailure>::value, "");
static_assert(std::is_base_of<std::bad_alloc, XMIDIOutMemFailure>::value, "");

namespace {

// Each test starts on a freshly reset system, so the call log holds only what the test itself
// caused and can be read from mark 0.
class ExceptionTest : public SimulatedMidiTest {};

struct SystemText {
    MMRESULT code;
    const char* text;
};

// Runs its two tests once for each row of kSystemTexts, one through the input exception and one
// through the output exception.
class SystemTextTest : public ExceptionTest, public ::testing::WithParamInterface<SystemText> {};

const SystemText kSystemTexts[] = {
    {MMSYSERR_BADDEVICEID, "A device ID has been used that is out of range for your system."},
    {MMSYSERR_ALLOCATED, "The specified device is already in use. Wait until it is free, and then try again."},
    {MMSYSERR_INVALHANDLE, "The specified device handle is invalid."},
    {MIDIERR_UNPREPARED,
     "The MIDI header was not prepared. Use the Prepare function to prepare the header, and then try again."},
    {MIDIERR_STILLPLAYING,
     "Cannot perform this operation while media data is still playing. Reset the device, or wait until the data "
     "is finished playing."},
    {12, ""},  // no text for an unknown code
};

}  // namespace

TEST_P(SystemTextTest, InputExceptionCarriesTheInputCallsText)
{
    const XMIDIInException error(GetParam().code);
    EXPECT_STREQ(error.what(), GetParam().text);
    // Both exceptions are expected to give the same text for a code, so the text alone cannot show
    // which system call supplied it. The log does: exactly one lookup, and it is the input one.
    EXPECT_THAT(CallsSince(0, {Call::InGetErrorText, Call::OutGetErrorText}), ElementsAre(Call::InGetErrorText));
}

TEST_P(SystemTextTest, OutputExceptionCarriesTheOutputCallsText)
{
    const XMIDIOutException error(GetParam().code);
    EXPECT_STREQ(error.what(), GetParam().text);
    // The mirror of the input test: one lookup, made through the output call.
    EXPECT_THAT(CallsSince(0, {Call::InGetErrorText, Call::OutGetErrorText}), ElementsAre(Call::OutGetErrorText));
}

INSTANTIATE_TEST_SUITE_P(Codes, SystemTextTest, ::testing::ValuesIn(kSystemTexts),
                         [](const ::testing::TestParamInfo<SystemText>& p) {
                             // Test names must be unique, which holds as long as no code appears
                             // twice in the table; code 12 becomes Code12.
                             return "Code" + std::to_string(p.param.code);
                         });

TEST_F(ExceptionTest, ACopyKeepsTheWholeTextAfterTheOriginalIsGone)
{
    auto original = std::make_unique<XMIDIInException>(MIDIERR_STILLPLAYING);
    // Taken as a string of its own, because the pointer from what() may not be used once the
    // original is destroyed.
    const std::string text = original->what();
    const XMIDIInException copy(*original);
    original.reset();
    // Likely to reuse the original's memory: the copy must not depend on it.
    auto other = std::make_unique<XMIDIInException>(MMSYSERR_BADDEVICEID);
    // Compares characters, not addresses, since one side is a std::string.
    EXPECT_EQ(copy.what(), text);
    // The comparison above would also pass if original and copy were cut at the same place; the
    // full length rules that out.
    EXPECT_EQ(text.size(), 126u);

    // The same for the output class, with the text spelled out in place of a length.
    auto outOriginal = std::make_unique<XMIDIOutException>(MMSYSERR_NOMEM);
    const XMIDIOutException outCopy(*outOriginal);
    outOriginal.reset();
    EXPECT_STREQ(outCopy.what(),
                 "Not enough memory available for this task. Quit one or more applications to increase available "
                 "memory, and then try again.");
}

TEST_F(ExceptionTest, FixedTextsAreCaughtThroughTheirStandardBases)
{
    struct Case {
        // A function rather than an exception object, so that each row throws its own exact type.
        std::function<void()> raise;
        const char* text;
        bool isAllocation;
    };
    const Case cases[] = {
        {[] { throw XMIDIInEventFailure(); }, "Unable to create a signalling event for XMIDIInDevice object.", false},
        {[] { throw XMIDIOutEventFailure(); }, "Unable to create a signalling event for XMIDIOutDevice object.", false},
        {[] { throw XMIDIInMemFailure(); }, "Memory allocation within a XMIDIInDevice object failed.", true},
        {[] { throw XMIDIOutMemFailure(); }, "Memory allocation within a XMIDIOutDevice object failed.", true},
    };
    for (const Case& c : cases) {
        bool caughtAsAllocation = false;
        try {
            // The inner try sees only allocation failures. The event failures pass it by and go
            // straight to the outer handler, which leaves the flag false.
            try {
                c.raise();
            } catch (const std::bad_alloc& e) {
                caughtAsAllocation = true;
                EXPECT_STREQ(e.what(), c.text);
                // Rethrows the same object, so the allocation failures are also checked through
                // std::exception.
                throw;
            }
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        // The text names the row in a failure message, as the loop has no other trace.
        EXPECT_EQ(caughtAsAllocation, c.isAllocation) << c.text;
    }
}
