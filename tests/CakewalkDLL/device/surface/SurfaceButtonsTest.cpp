// The buttons the device reads from the raw MIDI input: the host commands and
// LEDs of every button with and without Shift, the Shift latch on the manual
// clock, Stop held with Rewind, the footswitch by transport state, automation,
// punch and fader touch, and the input that is not a button.
#include <string>
#include <utility>
#include <vector>

#include "DeviceSurfaceFixture.h"
#include "surface/DeviceLayer.h"
#include "surface/GDSurface.h"
#include "glue/UserButtonSettings.h"

using namespace devicetest;

namespace {

using Flags = std::vector<std::pair<DWORD, DWORD>>;  // transport flag, value

// Each test starts on a connected surface with the user commands set and the host's call record
// empty. A case puts input in through Press, Release, Tap or In, then compares what the fake host
// recorded: commands, LED words and transport flags. The record grows until ClearCalls, so an
// expected list covers everything since the last clear.
class SurfaceButtonsTest : public DeviceSurfaceTest {
protected:
    void SetUp() override
    {
        DeviceSurfaceTest::SetUp();
        ConnectQuietly();
        // The user commands: File | New, Open..., Close, Save, Save As...
        SetUserCommand(1);
        // The values differ from one another, so a button that runs the wrong setting fails its
        // row: Edit must run 2, Shift + Mix 173, Shift + Edit 3 and Shift + Trns 4.
        SetProjCommand(2);
        SetShiftMixCommand(173);
        SetShiftProjCommand(3);
        SetShiftTrnsCommand(4);
        host.ClearCalls();
    }

    // Starts a case from the process's first values and a surface connected
    // anew, the user commands copied again.
    void Restart(bool shifted)
    {
        RestartProcessState();
        // The surface is still connected here, from SetUp or from the case before, so it has to be
        // disconnected before Connect.
        surface->Disconnect();
        ASSERT_EQ(S_OK, Connect());
        static_cast<CGDSurface*>(impl->GetSurfaceImp())->UpdateUserButtons();
        // Button 2 is Shift, and one tap latches it. The clear comes after the tap, so neither the
        // connect messages nor Shift's own LED 5 shows up in the case's lists.
        if (shifted)
            Tap(2);
        host.ClearCalls();
    }

    // The device's LEDs sent; the strip's own (RecReady, Solo, Mute) left out.
    std::vector<DWORD> DeviceLeds()
    {
        std::vector<DWORD> leds;
        for (DWORD word : host.ShortMsgs()) {
            const BYTE led = static_cast<BYTE>(word >> 8);
            // The low byte of a short message is its status and the next byte the LED number, so
            // Led(7, 1) is kept as LED 7 under status 0xA0. The numbers 0x15 to 0x17 are 21 to 23.
            if ((word & 0xFF) == 0xA0 && led != 0x15 && led != 0x16 && led != 0x17)
                leds.push_back(word);
        }
        return leds;
    }

    // The pairs keep the order of the calls, so {6, 1} followed by {6, 0} also proves that on came
    // before off.
    Flags TransportFlags()
    {
        Flags flags;
        for (const fakehost::Call& call : host.CallsNamed("SetTransportFlag"))
            flags.emplace_back(static_cast<DWORD>(call.args[0]), static_cast<DWORD>(call.args[1]));
        return flags;
    }
};

}  // namespace

// Every row starts from a fresh restart, because a toggle or a latched Shift left by one row would
// change what the next one sends.
TEST_F(SurfaceButtonsTest, EveryButtonPressedAndReleased)
{
    struct Case {
        const char* name;
        BYTE button;
        bool shifted;
        // An empty list is a check as well: the button must send nothing of that kind.
        std::vector<DWORD> commands;
        std::vector<DWORD> leds;
        Flags flags;
    };
    // A momentary button lists its LED on and then off, from the press and the release. A toggle
    // lists only the on word, since its release must not darken it. Stop, Play and Record expect a
    // transport flag alone, with no command and no device LED.
    const Case cases[] = {
        {"Out: the User command", 0, false, {1}, {Led(7, 1), Led(7, 0)}, {}},
        {"Shift + Out: next marker", 0, true, {169}, {Led(7, 1), Led(7, 0)}, {}},
        {"Punch: punch on", 1, false, {}, {Led(6, 1)}, {{6, 1}}},
        {"Shift + Punch: previous marker", 1, true, {168}, {Led(6, 1), Led(6, 0)}, {}},
        {"Shift: the latch", 2, false, {}, {Led(5, 1)}, {}},
        {"Rewind while stopped: the transport's wind only", 3, false, {}, {Led(4, 1), Led(4, 0)}, {}},
        {"Shift + Rewind: beginning", 3, true, {35}, {Led(4, 1), Led(4, 0)}, {}},
        {"Forward while stopped", 4, false, {}, {Led(3, 1), Led(3, 0)}, {}},
        {"Shift + Forward: end", 4, true, {36}, {Led(3, 1), Led(3, 0)}, {}},
        {"Stop: the transport's", 5, false, {}, {}, {{1, 0}}},
        {"Play: the transport's", 6, false, {}, {}, {{1, 1}}},
        {"Record: the transport's", 7, false, {}, {}, {{3, 1}}},
        {"Touch: nothing", 8, false, {}, {}, {}},
        {"Write: a toggle", 9, false, {}, {Led(14, 1)}, {}},
        {"Read: a toggle", 10, false, {}, {Led(13, 1)}, {}},
        {"Mix: console", 11, false, {106}, {Led(12, 1), Led(12, 0)}, {}},
        {"Shift + Mix: its user command", 11, true, {173}, {Led(12, 1), Led(12, 0)}, {}},
        {"Edit: the Proj command", 12, false, {2}, {Led(11, 1), Led(11, 0)}, {}},
        {"Shift + Edit: its user command", 12, true, {3}, {Led(11, 1), Led(11, 0)}, {}},
        {"Trns: show transport", 13, false, {186}, {Led(10, 1), Led(10, 0)}, {}},
        {"Shift + Trns: its user command", 13, true, {4}, {Led(10, 1), Led(10, 0)}, {}},
        {"Undo", 14, false, {41}, {Led(9, 1), Led(9, 0)}, {}},
        {"Shift + Undo: redo", 14, true, {152}, {Led(9, 1), Led(9, 0)}, {}},
        {"Loop: loop toggle", 15, false, {217}, {Led(8, 1)}, {}},
        {"Shift + Loop: insert marker", 15, true, {151}, {Led(8, 1), Led(8, 0)}, {}},
        {"RecReady: the strip's", 16, false, {}, {}, {}},
        {"Solo: the strip's", 17, false, {}, {}, {}},
        {"Mute: the strip's", 18, false, {}, {}, {}},
        {"Left", 19, false, {}, {Led(20, 1), Led(20, 0)}, {}},
        {"Bank", 20, false, {}, {Led(19, 1), Led(19, 0)}, {}},
        {"Right", 21, false, {}, {Led(18, 1), Led(18, 0)}, {}},
        {"Output: a toggle", 22, false, {}, {Led(17, 1)}, {}},
        {"Off: a toggle", 23, false, {}, {Led(16, 1)}, {}},
        {"Footswitch while stopped: play", 126, false, {16}, {}, {}},
        {"Shift + footswitch while stopped: record", 126, true, {17}, {}, {}},
        {"Fader touch without write automation", 127, false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(c.shifted);
        Tap(c.button);
        EXPECT_EQ(c.commands, Commands());
        EXPECT_EQ(c.leds, DeviceLeds());
        EXPECT_EQ(c.flags, TransportFlags());
    }
}

TEST_F(SurfaceButtonsTest, ShiftTappedLatchesAndHeldActsWhileHeld)
{
    Restart(false);
    // Tapped: pressed and released within 250 ms.
    Press(2);
    // Exactly 250 ms still counts as a tap, while the 300 ms further down count as a hold.
    clock.Advance(250);
    Release(2);
    // The unfiltered messages are compared here, so the press and release together may send this
    // one word and nothing else.
    EXPECT_EQ(std::vector<DWORD>{Led(5, 1)}, host.ShortMsgs());
    Tap(14);
    EXPECT_EQ(std::vector<DWORD>{152}, Commands()) << "Undo runs Redo while latched";
    Tap(14);
    EXPECT_EQ((std::vector<DWORD>{152, 152}), Commands()) << "the latch stays";
    host.ClearCalls();
    Tap(2);
    EXPECT_EQ(Led(5, 0), host.ShortMsgs().front()) << "a second tap darkens it";
    Tap(14);
    EXPECT_EQ(std::vector<DWORD>{41}, Commands());

    // Held for 300 ms while Undo is pressed.
    host.ClearCalls();
    Press(2);
    clock.Advance(300);
    // Undo is tapped while Shift is still down, so 152 comes from the hold and not from a latch,
    // which the second tap above ended.
    Tap(14);
    Release(2);
    EXPECT_EQ(std::vector<DWORD>{152}, Commands());
    EXPECT_EQ(Led(5, 0), host.ShortMsgs().back()) << "the release after a hold darkens Shift";
    Tap(14);
    // The record was not cleared after the hold, so 152 is still in the list. The 41 behind it
    // shows that the hold left no latch.
    EXPECT_EQ((std::vector<DWORD>{152, 41}), Commands());
}

TEST_F(SurfaceButtonsTest, LoopLitStaysLitThroughShiftLoop)
{
    Restart(false);
    Tap(15);  // loop on
    Tap(2);
    host.ClearCalls();
    Tap(15);
    EXPECT_EQ(std::vector<DWORD>{151}, Commands());
    // With loop off, the same button under Shift sends LED 8 on and then off, as in the table
    // above. Here the off word must be missing, because loop is still on.
    EXPECT_EQ(std::vector<DWORD>{Led(8, 1)}, DeviceLeds()) << "the release leaves the Loop LED lit";
}

TEST_F(SurfaceButtonsTest, StopHeldWithRewindGoesToTheBeginning)
{
    Restart(false);
    // Stop stays down until its release further down; the clear after it drops the transport flag
    // that Stop itself sets.
    Press(5);
    host.ClearCalls();
    Press(3);
    // 35 is the command that Shift + Rewind runs, reached here without Shift.
    EXPECT_EQ(std::vector<DWORD>{35}, Commands());
    EXPECT_EQ(std::vector<DWORD>{Led(4, 1)}, DeviceLeds()) << "LED 4 lit while Rewind is down";
    Release(3);
    EXPECT_EQ(Led(4, 0), DeviceLeds().back());
    Release(5);
    host.ClearCalls();
    Tap(3);
    EXPECT_TRUE(Commands().empty()) << "Stop released: Rewind winds again";
}

TEST_F(SurfaceButtonsTest, RewindAndForwardWhilePlayingStopAndRestartPlayback)
{
    for (BYTE button : {BYTE{3}, BYTE{4}}) {
        SCOPED_TRACE(button);
        Restart(false);
        // Status 2 is playing, as in the footswitch table below. It is set after Restart, which
        // connects anew, and the clear that follows drops whatever the change of status sent.
        ASSERT_EQ(S_OK, SetTransportLedState(impl->GetSurfaceImp(), 2));
        host.ClearCalls();
        Press(button);
        EXPECT_EQ(std::vector<DWORD>{170}, Commands());
        Release(button);
        // The press runs 170, the command the footswitch runs while playing, and only the release
        // adds 16, the one it runs to start playback.
        EXPECT_EQ((std::vector<DWORD>{170, 16}), Commands());
    }
    // Beginning and end run nothing while playing.
    Restart(true);
    ASSERT_EQ(S_OK, SetTransportLedState(impl->GetSurfaceImp(), 2));
    host.ClearCalls();
    Tap(3);
    Tap(4);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(SurfaceButtonsTest, FootswitchByTransportState)
{
    struct Case {
        const char* name;
        // 1 is stopped, 2 playing and 3 recording. Shift changes the command only while stopped:
        // 17 instead of 16. While playing it is 170 either way.
        DWORD status;
        bool shifted;
        DWORD command;
    };
    const Case cases[] = {
        {"stopped", 1, false, 16},        {"stopped, Shift", 1, true, 17}, {"playing", 2, false, 170},
        {"playing, Shift", 2, true, 170}, {"recording", 3, false, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(c.shifted);
        ASSERT_EQ(S_OK, SetTransportLedState(impl->GetSurfaceImp(), c.status));
        host.ClearCalls();
        Tap(126);
        // A tap is a press and a release, so a list of exactly one command also shows that the
        // release runs nothing.
        EXPECT_EQ(std::vector<DWORD>{c.command}, Commands());
    }
}

TEST_F(SurfaceButtonsTest, InputThatIsNoButtonIsIgnored)
{
    Restart(false);
    // 0x0E is 14, the number of Undo, and 0x01 reads as pressed. Were one of these status bytes
    // not filtered out, command 41 would appear in the list.
    const DWORD inputs[] = {
        Button(24, 1),           // only the Steinberg plug-in knows button 24
        Word(0xF8, 0x0E, 0x01),  // clock, with stray bytes that read as Undo
        Word(0xFE, 0x0E, 0x01),  // active sensing
        Word(0xB0, 0x0E, 0x01),  // a controller
        Word(0xE0, 0x0E, 0x01),  // pitch bend
    };
    for (DWORD input : inputs)
        In(input);
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(DeviceLeds().empty());
    // Any other status is read as a button: a note on is Undo pressed.
    In(Word(0x90, 0x0E, 0x01));
    EXPECT_EQ(std::vector<DWORD>{41}, Commands());
}

TEST_F(SurfaceButtonsTest, AutomationButtonsReachOnlyTheInterfacesTheyNeed)
{
    // Without the mixer extension: Read lights and fails; Write and Off act.
    host.SetAbsent(fakehost::MixerExt);
    // SetUp connected while the extension was still there, so the surface is connected anew for
    // its absence to count.
    surface->Disconnect();
    ConnectQuietly();
    Restart(false);
    // A selection other than the first track shows that Write follows it: type 4 and strip 2 come
    // back as the first two arguments of SetWriteEnable, and the last argument is the new value, 1
    // for on.
    ButtonState().selectedStripType = 4;
    ButtonState().selectedBus = 2;
    Tap(9);
    ASSERT_EQ(1u, host.CallsNamed("SetWriteEnable").size());
    EXPECT_EQ((std::vector<uint64_t>{4, 2, 0x7FFFFFFF, 0, 1}), host.CallsNamed("SetWriteEnable")[0].args);
    Tap(10);
    EXPECT_TRUE(host.CallsNamed("SetReadEnable").empty());
    EXPECT_EQ((std::vector<DWORD>{Led(14, 1), Led(13, 1)}), DeviceLeds());

    Tap(23);
    EXPECT_EQ(0, IsAutomationEnabled()) << "Off needs no host interface";
    Tap(23);
    EXPECT_EQ(1, IsAutomationEnabled());
    Tap(9);
    // The calls were not cleared since the first Write, so index 1 is the second tap, whose last
    // argument must be 0.
    EXPECT_EQ(0u, host.CallsNamed("SetWriteEnable")[1].args[4]) << "Write toggled off";

    // Disconnected, no host interface is held at all: Off still toggles.
    surface->Disconnect();
    Tap(23);
    EXPECT_EQ(0, IsAutomationEnabled());
    Tap(23);
    EXPECT_EQ(1, IsAutomationEnabled());

    // With the extension, Read sets the read enable.
    host.SetQueryResult(fakehost::MixerExt, S_OK);
    surface->Disconnect();
    ConnectQuietly();
    Restart(false);
    Tap(10);
    ASSERT_EQ(1u, host.CallsNamed("SetReadEnable").size());
    // After the restart the selection is track 0 again, hence type 0 and strip 0 in place of the 4
    // and 2 above.
    EXPECT_EQ((std::vector<uint64_t>{0, 0, 0x7FFFFFFF, 0, 1}), host.CallsNamed("SetReadEnable")[0].args);
}

TEST_F(SurfaceButtonsTest, FaderTouchLightsTouchWhileWriting)
{
    Restart(false);
    Tap(127);
    EXPECT_TRUE(DeviceLeds().empty()) << "write automation off";
    Tap(9);  // write on
    host.ClearCalls();
    Press(127);
    Release(127);
    Press(127);
    // LED 15 follows the touch, on, off and on again. LED 14, the Write LED, must not be among the
    // words, since releasing the fader does not end writing.
    EXPECT_EQ((std::vector<DWORD>{Led(15, 1), Led(15, 0), Led(15, 1)}), DeviceLeds())
        << "a release leaves the Write row as it was";
    Release(127);
    host.ClearCalls();
    Tap(9);
    // If the fader's release had changed the Write row, this tap would turn Write on and send
    // Led(14, 1).
    EXPECT_EQ(std::vector<DWORD>{Led(14, 0)}, DeviceLeds()) << "Write turns off from on";
    Tap(23);  // automation disabled
    Tap(9);
    host.ClearCalls();
    // Touch stays dark in two cases, with Write off as at the start and with automation disabled
    // as here.
    Tap(127);
    EXPECT_TRUE(DeviceLeds().empty()) << "automation disabled";
}

TEST_F(SurfaceButtonsTest, PunchTogglesTheHostsPunchFlag)
{
    Restart(false);
    Tap(1);
    Tap(1);
    EXPECT_EQ((Flags{{6, 1}, {6, 0}}), TransportFlags());
    EXPECT_EQ((std::vector<DWORD>{Led(6, 1), Led(6, 0)}), DeviceLeds());
    // Shift + Punch leaves the LED lit while punch is on.
    Tap(1);
    Tap(2);
    host.ClearCalls();
    Tap(1);
    EXPECT_EQ(std::vector<DWORD>{168}, Commands());
    // With punch off the table expects LED 6 on and then off for the same buttons; with punch on
    // the off word must not come.
    EXPECT_EQ(std::vector<DWORD>{Led(6, 1)}, DeviceLeds());
}
