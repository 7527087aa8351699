// A state loaded from the saved states is stored as it came until it is
// applied again, and may hold any int. A turn or a press that adds to it
// steps from the value in its range, whatever was loaded: the first insert
// parameter shown under an insert-mode turn of controller 72, the track bank
// offset under the zone 10 bank buttons.
#include <climits>
#include <vector>

#include "ModesTestSupport.h"

using namespace modestest;

namespace {

enum : DWORD { kTrackOffset = 2, kFirstInsertParam = 10, kEncoderMode = 20 };

class LoadedStepTest : public ModesTest {
protected:
    void SetUp() override
    {
        ModesTest::SetUp();
        // Track 0 holds one insert with 24 parameters: the first parameter
        // shown runs from 0 to 16. 20 tracks: the bank offset runs from 0
        // to 19.
        host.paramValues[{0, 0, 27, 0}] = 1.0f;
        host.paramValues[{0, 0, 28, 0}] = 24.0f;
        ConnectQuietly();
        Zone(kShiftZone, 0x45);  // insert mode
        ASSERT_EQ(1, StateValue(kEncoderMode));
    }
};

}  // namespace

TEST_F(LoadedStepTest, ATurnOrAPressStepsFromTheLoadedValueInItsRange)
{
    struct Case {
        const char* name;
        DWORD state;
        int loaded;
        std::vector<DWORD> input;
        int after;
    };
    const std::vector<DWORD> turnUp2 = {Word(0xB0, 0x48, 0x42)};
    const std::vector<DWORD> turnDown1 = {Word(0xB0, 0x48, 0x01)};
    const std::vector<DWORD> turnUp63 = {Word(0xB0, 0x48, 0x7F)};
    const std::vector<DWORD> turnDown63 = {Word(0xB0, 0x48, 0x3F)};
    // Bank down and up on zone 10: by 8 while the bank step state is 0.
    const std::vector<DWORD> bankDown = {Word(0xB0, 0x0F, 0x0A), Word(0xB0, 0x2F, 0x40)};
    const std::vector<DWORD> bankUp = {Word(0xB0, 0x0F, 0x0A), Word(0xB0, 0x2F, 0x41)};
    const Case cases[] = {
        {"insert parameter INT_MAX, up 2: stays at the last", kFirstInsertParam, INT_MAX, turnUp2, 16},
        {"insert parameter INT_MAX, down 1: one below the last", kFirstInsertParam, INT_MAX, turnDown1, 15},
        {"insert parameter INT_MAX - 1, up 63", kFirstInsertParam, INT_MAX - 1, turnUp63, 16},
        {"insert parameter INT_MIN, down 1: stays at the first", kFirstInsertParam, INT_MIN, turnDown1, 0},
        {"insert parameter INT_MIN, up 2: two above the first", kFirstInsertParam, INT_MIN, turnUp2, 2},
        {"insert parameter INT_MIN + 1, down 63", kFirstInsertParam, INT_MIN + 1, turnDown63, 0},
        {"insert parameter 40, down 1: from the last", kFirstInsertParam, 40, turnDown1, 15},
        {"bank offset INT_MAX, up 8: stays at the last", kTrackOffset, INT_MAX, bankUp, 19},
        {"bank offset INT_MAX, down 8: from the last", kTrackOffset, INT_MAX, bankDown, 11},
        {"bank offset INT_MAX - 3, up 8", kTrackOffset, INT_MAX - 3, bankUp, 19},
        {"bank offset INT_MIN, down 8: stays at the first", kTrackOffset, INT_MIN, bankDown, 0},
        {"bank offset INT_MIN, up 8: from the first", kTrackOffset, INT_MIN, bankUp, 8},
        {"bank offset INT_MIN + 3, down 8", kTrackOffset, INT_MIN + 3, bankDown, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State(kFirstInsertParam)->SetValue(0);
        State(kTrackOffset)->SetValue(0);
        ASSERT_EQ(S_OK, LoadStates({{c.state, c.loaded}}));
        ASSERT_EQ(c.loaded, StateValue(c.state)) << "stored as loaded";
        for (DWORD word : c.input)
            In(word);
        EXPECT_EQ(c.after, StateValue(c.state));
    }
}
