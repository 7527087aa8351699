// The strip's Mute, Solo and RecReady buttons: each press toggles the host
// switch, the release is ignored; the host's state lights the button's LED.
#include "StripTestSupport.h"

using namespace striptest;

namespace {

// One strip button: the number it sends in A0 bb vv, the different number its LED takes in A0 ll
// vv, and the host parameter that both follow.
struct ButtonCase {
    const char* name;
    BYTE button;
    BYTE led;
    DWORD paramId;
};
const ButtonCase kButtonCases[] = {
    {"Mute", 0x12, 0x15, kMute},
    {"Solo", 0x11, 0x16, kSolo},
    {"RecReady: record arm", 0x10, 0x17, kRecordArm},
};

// The track offset of 2 puts the strip on host strip 2, so a write that ignored the bank and went
// to strip 0 would fail the comparison.
class StripButtonsTest : public StripFixture {
protected:
    void SetUp() override
    {
        StripFixture::SetUp();
        ConnectQuietly({{DeviceState::kTrackBankOffset, 2}});
    }

    // The LED messages (A0 ll vv) that went to the surface for one LED.
    std::vector<DWORD> LedOutput(BYTE led) const
    {
        std::vector<DWORD> words;
        // The low 16 bits hold the status and the LED number, so the mask lets both the on and the
        // off message through: 0x0115A0 and 0x0015A0 both match LED 0x15.
        for (DWORD word : host.ShortMsgs())
            if ((word & 0xFFFF) == Short(0xA0, led, 0))
                words.push_back(word);
        return words;
    }
};

}  // namespace

TEST_F(StripButtonsTest, PressesToggleTheHostSwitchAndReleasesAreIgnored)
{
    for (const ButtonCase& c : kButtonCases) {
        SCOPED_TRACE(c.name);
        host.paramValues[{kTracks, 2, c.paramId, 0}] = 0.0f;
        // The strip takes the host's 0 here, so the first press has to write 1 and the second 0;
        // what the refresh itself called is then cleared.
        Refresh();
        ClearCalls();
        Feed({Short(0xA0, c.button, 0x01), Short(0xA0, c.button, 0x00), Short(0xA0, c.button, 0x01),
              Short(0xA0, c.button, 0x00)});
        EXPECT_EQ((std::vector<HostWrite>{{kTracks, 2, c.paramId, 0, 1.0f, kButtonTrigger},
                                          {kTracks, 2, c.paramId, 0, 0.0f, kButtonTrigger}}),
                  HostWrites());
    }
}

TEST_F(StripButtonsTest, TheHostStateLightsTheLedOncePerChange)
{
    for (const ButtonCase& c : kButtonCases) {
        SCOPED_TRACE(c.name);
        struct Step {
            float hostValue;
            std::vector<DWORD> sent;
        };
        // The steps build on each other: the second repeats 1.0, so it passes only if the strip
        // remembers what the LED already shows.
        const Step steps[] = {
            {1.0f, {Short(0xA0, c.led, 0x01)}},
            {1.0f, {}},
            {0.0f, {Short(0xA0, c.led, 0x00)}},
        };
        for (const Step& step : steps) {
            host.paramValues[{kTracks, 2, c.paramId, 0}] = step.hostValue;
            ClearCalls();
            Refresh();
            EXPECT_EQ(step.sent, LedOutput(c.led));
        }
    }
}

TEST_F(StripButtonsTest, RecReadyAsWriteEnableWritesTheWholeStrip)
{
    Set(DeviceState::kRecReadyFunction, kRecReadyWriteAll);
    // The container changes after the function, so the rebinding happens with the new function in
    // place. The bus offset was not set, hence bus 0 rather than 2.
    Set(DeviceState::kContainer, kBusesContainer);  // rebinds, on bus 0
    ClearCalls();
    Feed({Short(0xA0, 0x10, 0x01), Short(0xA0, 0x10, 0x00)});
    const std::vector<fakehost::Call> writes = host.CallsNamed("SetWriteEnable");
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ((std::vector<uint64_t>{kBuses, 0, 0x7FFFFFFF, 0, 1}), writes[0].args);
    EXPECT_TRUE(HostWrites().empty());

    ClearCalls();
    // The LED that shows record arm in the other tests, 0x17, now has to follow the write enable.
    Refresh();
    EXPECT_EQ(std::vector<DWORD>{Short(0xA0, 0x17, 0x01)}, LedOutput(0x17));
}
