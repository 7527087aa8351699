// The mode indicators of zones 8, 10 and 11 and the two-character mode
// display, as the surface receives them from the declaration on and as the
// mode states change.
#include <cstdio>
#include <string>
#include <vector>

#include "ModesTestSupport.h"

using namespace modestest;

namespace {

// Turns the recorded host calls into short strings, so that indicators and displays can be
// compared in one list that also shows their order relative to each other.
class ChoiceLedUpdaterTest : public ModesTest {
protected:
    // The mode indicators (as "zone:port") and the mode displays (as
    // "display" and the four bytes), in the order sent, up to the mode
    // message when asked.
    std::vector<std::string> ModeOutputs(bool untilModeMessage = false)
    {
        std::vector<std::string> outputs;
        // The zone named by the latest B0 0C message, or -1 when none is waiting for its value.
        int zone = -1;
        char text[32];
        for (const fakehost::Call& call : host.Calls()) {
            // A display is not a short message, so the check below skips the rest of the loop for
            // it and leaves a waiting zone as it was.
            if (IsModeDisplay(call)) {
                std::snprintf(text, sizeof(text), "display %02X %02X %02X %02X", call.bytes[8], call.bytes[9],
                              call.bytes[10], call.bytes[11]);
                outputs.push_back(text);
            }
            if (call.name != "SendShortMsg")
                continue;
            const DWORD word = static_cast<DWORD>(call.args[0]);
            if (untilModeMessage && word == Word(0x91, 0x00, 0x64))
                break;
            // The status is in the low byte and the second data byte in bits 16 to 23: 0x0A0CB0
            // names zone 10, and 0x402CB0 after it gives the output \"10:40\".
            const BYTE data2 = static_cast<BYTE>(word >> 16);
            if ((word & 0xFFFF) == 0x0CB0) {
                zone = data2;
                continue;
            }
            // A value counts only straight after its zone, and only for the three mode zones;
            // indicators of other zones are dropped. The zone is written in decimal and the value
            // in hex.
            if ((word & 0xFFFF) == 0x2CB0 && (zone == kShiftZone || zone == kBankZone || zone == kSwitchZone)) {
                std::snprintf(text, sizeof(text), "%d:%02X", zone, data2);
                outputs.push_back(text);
            }
            // Every short message other than a zone ends the pair, so a second value without a
            // zone of its own is not credited to the old one.
            zone = -1;
        }
        return outputs;
    }

    // The mode display the surface shows: the last one sent.
    std::vector<BYTE> ShownModeDisplay()
    {
        const auto displays = ModeDisplays();
        // With no display sent, the empty vector makes the caller's comparison fail, where back()
        // on an empty list would be undefined.
        return displays.empty() ? std::vector<BYTE>{} : displays.back();
    }
};

}  // namespace

TEST_F(ChoiceLedUpdaterTest, DeclarationShowsEveryModeStateOnce)
{
    ASSERT_EQ(S_OK, Connect());
    std::vector<std::string> sent = ModeOutputs(true);
    // Objects declared before the updater may light zone 8 for themselves;
    // the updater begins with zone 10.
    auto first = std::find_if(sent.begin(), sent.end(), [](const std::string& s) { return s.rfind("10:", 0) == 0; });
    // Without any zone 10 output, first is the end of the list and everything is erased, so the
    // comparison below fails instead of passing by accident.
    sent.erase(sent.begin(), first);
    // Bit 40 means lit and the low digits name the port: \"10:40\" is port 0 lit and \"10:04\"
    // port 4 dark.
    const std::vector<std::string> expected = {
        "10:40",
        "10:42",
        "10:04",
        "10:06",  // bank step by 8, RecReady function 0
        "11:40",
        "11:02",
        "11:04",
        "11:06",                // zone switch function 0
        "display 45 00 04 0E",  // "PN" on the tracks' first page, marked
        "8:00",
        "8:05",
        "8:03",
        "8:05",  // zone shift off, effects off, fine-tweak off
    };
    EXPECT_EQ(expected, sent);
    EXPECT_EQ((std::vector<std::vector<BYTE>>{ModeDisplay(0x45, 0x00, 0x04, 0x0E)}), ModeDisplays())
        << "the same display is sent once";
}

TEST_F(ChoiceLedUpdaterTest, ModeInputsLightTheirIndicators)
{
    ConnectQuietly();
    struct Step {
        const char* name;
        std::vector<std::pair<BYTE, BYTE>> inputs;  // zone, port value
        std::vector<std::string> sent;
    };
    // The steps build on each other and cannot be reordered: the same 42 in the bank zone turns
    // step 8 off and then on again, and 45 in zone 8 means the insert query while the zone shift
    // is held but insert mode once it is released. A changed function redraws its whole group:
    // zone switch function n lights port 2n, so 2 gives \"11:44\", and RecReady function n lights
    // port 2n + 2, so 1 gives \"10:44\".
    const Step steps[] = {
        {"bank step 1", {{kBankZone, 0x42}}, {"10:00"}},
        {"bank step 8 again", {{kBankZone, 0x42}}, {"10:40"}},
        {"RecReady function 1", {{kBankZone, 0x45}}, {"10:02", "10:44", "10:06"}},
        {"RecReady function 2", {{kBankZone, 0x46}}, {"10:02", "10:04", "10:46"}},
        {"RecReady function 0", {{kBankZone, 0x44}}, {"10:42", "10:04", "10:06"}},
        {"zone switch function 2", {{kSwitchZone, 0x42}}, {"11:00", "11:02", "11:44", "11:06"}},
        {"zone switch function 3", {{kSwitchZone, 0x43}}, {"11:00", "11:02", "11:04", "11:46"}},
        {"zone switch function 0", {{kSwitchZone, 0x40}}, {"11:40", "11:02", "11:04", "11:06"}},
        {"zone shift held", {{kShiftZone, 0x40}}, {"8:40"}},
        {"fine-tweak display held", {{kShiftZone, 0x43}}, {"8:43"}},
        {"fine-tweak display released", {{kShiftZone, 0x03}}, {"8:03"}},
        {"insert query shown", {{kShiftZone, 0x45}}, {"8:45"}},
        {"zone shift released", {{kShiftZone, 0x00}}, {"8:00"}},
        {"insert query closed", {{kShiftZone, 0x40}, {kQueryZone, 0x40}, {kShiftZone, 0x00}}, {"8:40", "8:05", "8:00"}},
        {"insert mode on: EF, marked on the tracks' first page", {{kShiftZone, 0x45}}, {"display 44 05 04 06", "8:45"}},
        {"insert mode off", {{kShiftZone, 0x45}}, {"display 45 00 04 0E", "8:05"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Cleared before the inputs, so the list holds only what this step sent.
        host.ClearCalls();
        for (const auto& input : step.inputs)
            Zone(input.first, input.second);
        EXPECT_EQ(step.sent, ModeOutputs());
    }
}

TEST_F(ChoiceLedUpdaterTest, InsertModeKeepsEffectsLitWhateverTheQuery)
{
    ConnectQuietly();
    Zone(kShiftZone, 0x45);  // insert mode
    // With the zone shift held, the same button opens the query instead of switching insert mode
    // off. Both light port 5 of zone 8, so closing the query must send no \"8:05\".
    HoldZoneShift();
    Zone(kShiftZone, 0x45);  // the insert query
    host.ClearCalls();
    Zone(kQueryZone, 0x40);  // no query
    EXPECT_TRUE(ModeOutputs().empty()) << "still lit for insert mode";
}

TEST_F(ChoiceLedUpdaterTest, ModeDisplayShowsThePageOfTheCurrentContainer)
{
    ConnectQuietly();
    struct Case {
        const char* name;
        int container, trackPage, busPage, paramChoice, encoderMode;
        std::vector<BYTE> shown;
    };
    // Pages count from 0 and are shown up to 9. Bit 40 of the first byte is the mark for the first
    // page of the tracks or buses: in insert mode 04 becomes 44. Several cases give the other
    // container a different page, to show that only the current one counts.
    const Case cases[] = {
        {"tracks, page 3", 0, 3, 0, 0, 0, ModeDisplay(0x05, 0x00, 0x03, 0x03)},
        {"tracks, page 10 shows 9", 0, 10, 0, 0, 0, ModeDisplay(0x05, 0x00, 0x03, 0x09)},
        {"tracks, page 3, levels", 0, 3, 0, 1, 0, ModeDisplay(0x04, 0x0C, 0x03, 0x03)},
        {"tracks, page 9, levels", 0, 9, 0, 1, 0, ModeDisplay(0x04, 0x0C, 0x03, 0x09)},
        {"tracks, page 10, levels", 0, 10, 0, 1, 0, ModeDisplay(0x04, 0x0C, 0x03, 0x09)},
        {"tracks, first page, marked", 0, 0, 5, 1, 0, ModeDisplay(0x45, 0x00, 0x04, 0x0E)},
        {"buses show their own page", 1, 0, 5, 0, 0, ModeDisplay(0x05, 0x00, 0x03, 0x05)},
        {"buses, page 2, levels", 1, 4, 2, 1, 0, ModeDisplay(0x04, 0x0C, 0x03, 0x02)},
        {"buses, first page, marked", 1, 4, 0, 0, 0, ModeDisplay(0x45, 0x00, 0x04, 0x0E)},
        {"mains: blanks, not marked", 2, 0, 0, 0, 0, ModeDisplay(0x02, 0x00, 0x02, 0x00)},
        {"mains with a bus page: blanks", 2, 0, 3, 0, 0, ModeDisplay(0x02, 0x00, 0x02, 0x00)},
        {"insert mode on the tracks' first page: marked", 0, 0, 0, 0, 1, ModeDisplay(0x44, 0x05, 0x04, 0x06)},
        {"insert mode on a bus page", 1, 0, 2, 0, 1, ModeDisplay(0x04, 0x05, 0x04, 0x06)},
        {"insert mode on mains", 2, 0, 0, 0, 1, ModeDisplay(0x04, 0x05, 0x04, 0x06)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All five states are set in each case, as they keep their values from the one before.
        // Displays sent on the way do not matter, since only the last is compared. The calls are
        // not cleared, because a case that shows the same as the previous one, such as page 10
        // after page 9 with levels, sends nothing new.
        State(20)->SetValue(c.encoderMode);
        State(18)->SetValue(c.paramChoice);
        State(16)->SetValue(c.trackPage);
        State(17)->SetValue(c.busPage);
        State(1)->SetValue(c.container);
        EXPECT_EQ(c.shown, ShownModeDisplay());
    }
}

TEST_F(ChoiceLedUpdaterTest, SameDisplayIsNotSentAgain)
{
    ConnectQuietly();
    // Page 9 sends 05 00 03 09 and page 10 sends nothing; the first press then sends 04 0C 03 09
    // and the second 05 00 03 09 again. Four changes give three displays: only a repeat of the
    // display now shown is held back, not one shown earlier.
    State(16)->SetValue(9);
    State(16)->SetValue(10);  // shows 9 too
    In(Word(0xB0, 0x49, 0x01));
    In(Word(0xB0, 0x49, 0x01));  // P again
    EXPECT_EQ((std::vector<std::vector<BYTE>>{ModeDisplay(0x05, 0x00, 0x03, 0x09), ModeDisplay(0x04, 0x0C, 0x03, 0x09),
                                              ModeDisplay(0x05, 0x00, 0x03, 0x09)}),
              ModeDisplays());
}
