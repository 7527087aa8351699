// The device surface's life in the host: the factory, the connect and
// disconnect sequences byte for byte (a refused send ends them), reconnects,
// the status text, and the current device surface the glue reaches.
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "DeviceSurfaceFixture.h"
#include "surface/CurrentDeviceSurface.h"
#include "surface/DeviceLayer.h"
#include "surface/GDSurface.h"
#include "glue/UserButtonSettings.h"

using namespace devicetest;

namespace {

// The LED of each of the 26 rows of the button table, in table order, dark.
const std::vector<DWORD> kAllLedsOff = {
    Led(0x07, 0), Led(0x06, 0), Led(0x05, 0), Led(0x04, 0), Led(0x03, 0), Led(0x02, 0), Led(0x01, 0),
    Led(0x00, 0), Led(0x0C, 0), Led(0x0B, 0), Led(0x0A, 0), Led(0x09, 0), Led(0x08, 0), Led(0x14, 0),
    Led(0x13, 0), Led(0x12, 0), Led(0x11, 0), Led(0x0D, 0), Led(0x0E, 0), Led(0x0F, 0), Led(0x10, 0),
    Led(0x0F, 0), Led(0x17, 0), Led(0x16, 0), Led(0x15, 0), Led(0x00, 0),
};

std::vector<DWORD> ConnectSequence()
{
    std::vector<DWORD> sequence = {Word(0x91, 0x00, 0x64)};
    sequence.insert(sequence.end(), kAllLedsOff.begin(), kAllLedsOff.end());
    sequence.push_back(Led(0x02, 1));
    return sequence;
}

const std::vector<DWORD> kFaderToBottom = {Word(0xB0, 0x00, 0x00), Word(0xB0, 0x20, 0x00)};

// The closing line, framed: header, text command, position 0, 40
// characters, F7.
std::vector<BYTE> ClosingLine()
{
    std::vector<BYTE> bytes = {0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x10, 0x00};
    const char text[] = "     ---- SONAR Session Closed ----     ";
    bytes.insert(bytes.end(), text, text + 40);
    bytes.push_back(0xF7);
    return bytes;
}

std::vector<DWORD> Concat(std::vector<DWORD> a, const std::vector<DWORD>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(DeviceSurfaceTest, FactoryGivesTheGlidedeckSurface)
{
    ASSERT_NE(nullptr, dynamic_cast<CGDSurface*>(impl->GetSurfaceImp()));
    EXPECT_EQ(nullptr, GetDeviceSurface()) << "current only once declared";
    ASSERT_EQ(S_OK, Connect());
    EXPECT_EQ(impl->GetSurfaceImp(), GetDeviceSurface());
}

TEST_F(DeviceSurfaceTest, ConnectSendsModeMessageLedsOffAndStopLed)
{
    ASSERT_EQ(S_OK, Connect());
    EXPECT_EQ(ConnectSequence(), FromModeMessage());
}

TEST_F(DeviceSurfaceTest, DisconnectSendsClosingLineLedsOffAndFaderDown)
{
    ConnectQuietly();
    ASSERT_EQ(S_OK, surface->Disconnect());
    EXPECT_EQ((std::vector<std::vector<BYTE>>{ClosingLine()}), WholeLines());
    EXPECT_EQ(Concat(kAllLedsOff, kFaderToBottom), ShortMsgsAfterClosingLine());
}

TEST_F(DeviceSurfaceTest, TheDisconnectSequenceClosesTheOutputBehindItsFaderPair)
{
    // Undo (button 14, LED 9) pressed after the device's disconnect sequence
    // while the host's interfaces are still held: the host runs the command,
    // and the surface is sent nothing more until the next connect; also when
    // the host refused a word of the fader pair, which ends the sequence.
    const BYTE kUndo = 14;
    // The sequence's sends before the pair: the closing line and 26 LEDs.
    const int kSendsBeforePair = 27;
    struct Case {
        const char* name;
        int refused;  // within the pair, from 1; 0 for none
        std::vector<DWORD> shortMsgs;
    };
    const Case cases[] = {
        {"every word taken", 0, Concat(kAllLedsOff, kFaderToBottom)},
        {"the fader's upper part refused", 1, Concat(kAllLedsOff, {kFaderToBottom[0]})},
        {"the fader's lower part refused", 2, Concat(kAllLedsOff, kFaderToBottom)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What goes out before the sequence is counted on a run without
        // refusal.
        host.refuseSendNumber = 0;
        ConnectQuietly();
        impl->GetSurfaceImp()->OnDisconnect();
        const int beforeLine = SendsBeforeClosingLine();
        ASSERT_EQ(S_OK, surface->Disconnect());
        ConnectQuietly();
        host.refuseSendNumber = c.refused == 0 ? 0 : beforeLine + kSendsBeforePair + c.refused;
        impl->GetSurfaceImp()->OnDisconnect();
        Tap(kUndo);
        EXPECT_EQ((std::vector<DWORD>{41}), Commands());
        EXPECT_EQ(c.shortMsgs, ShortMsgsAfterClosingLine());

        host.refuseSendNumber = 0;
        ASSERT_EQ(S_OK, surface->Disconnect());
        host.ClearCalls();
        ASSERT_EQ(S_OK, Connect());
        Tap(kUndo);
        EXPECT_EQ(Concat(ConnectSequence(), {Led(0x09, 1), Led(0x09, 0)}), FromModeMessage());
        ASSERT_EQ(S_OK, surface->Disconnect());
    }
}

TEST_F(DeviceSurfaceTest, RefusedSendEndsTheSequence)
{
    // The send refused, numbered from 1 within the sequence, and the short
    // messages of the sequence that went out, the refused one included.
    struct Case {
        const char* name;
        bool disconnect;
        int refused;
        std::vector<DWORD> shortMsgs;
    };
    const std::vector<DWORD> connect = ConnectSequence();
    const std::vector<DWORD> disconnect = Concat(kAllLedsOff, kFaderToBottom);
    const Case cases[] = {
        {"connect: mode message", false, 1, {connect.begin(), connect.begin() + 1}},
        {"connect: fifth LED", false, 6, {connect.begin(), connect.begin() + 6}},
        {"connect: Stop LED", false, 28, connect},
        // The closing line's refusal is ignored.
        {"disconnect: closing line", true, 1, disconnect},
        {"disconnect: first LED", true, 2, {disconnect.begin(), disconnect.begin() + 1}},
        {"disconnect: last LED", true, 27, {disconnect.begin(), disconnect.begin() + 26}},
        {"disconnect: fader's upper part", true, 28, {disconnect.begin(), disconnect.begin() + 27}},
    };
    ASSERT_EQ(S_OK, Connect());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What goes out before the sequence (the listeners of the active
        // query) is counted on a run without refusal.
        host.refuseSendNumber = 0;
        surface->Disconnect();
        host.ClearCalls();
        ASSERT_EQ(S_OK, Connect());
        const int before = c.disconnect ? 0 : SendsBeforeModeMessage();
        if (c.disconnect) {
            host.ClearCalls();
            surface->Disconnect();
            const int beforeLine = SendsBeforeClosingLine();
            ASSERT_EQ(S_OK, Connect());
            host.ClearCalls();
            host.refuseSendNumber = beforeLine + c.refused;
            ASSERT_EQ(S_OK, surface->Disconnect());
            EXPECT_EQ(c.shortMsgs, ShortMsgsAfterClosingLine());
            ASSERT_EQ(S_OK, Connect());
        } else {
            surface->Disconnect();
            host.ClearCalls();
            host.refuseSendNumber = before + c.refused;
            EXPECT_EQ(S_OK, Connect()) << "the connect sequence's result is not the host's business";
            EXPECT_EQ(c.shortMsgs, FromModeMessage());
        }
    }
}

TEST_F(DeviceSurfaceTest, ReconnectDeclaresNothingTwiceAndClosesEveryTime)
{
    ASSERT_EQ(S_OK, Connect());
    CStateShifter* container = State(1);
    ASSERT_NE(nullptr, container);
    ASSERT_EQ(S_OK, surface->Disconnect());
    host.ClearCalls();
    ASSERT_EQ(S_OK, Connect());
    EXPECT_EQ(container, State(1)) << "the declaration is reused";
    EXPECT_EQ(ConnectSequence(), FromModeMessage());

    // One Play press runs the host's play once: one binding.
    host.ClearCalls();
    Press(6);
    EXPECT_EQ(1u, host.CallsNamed("SetTransportFlag").size());

    host.ClearCalls();
    ASSERT_EQ(S_OK, surface->Disconnect());
    EXPECT_EQ((std::vector<std::vector<BYTE>>{ClosingLine()}), WholeLines())
        << "the closing line goes out on every disconnect";
}

TEST_F(DeviceSurfaceTest, ReconnectShowsTheHostsStateAgain)
{
    ConnectQuietly();
    host.transportFlags[1] = TRUE;  // playing
    host.transportFlags[5] = TRUE;  // loop
    host.transportFlags[6] = TRUE;  // punch
    host.writeEnables[{0, 0, 0x7FFFFFFF, 0}] = TRUE;
    host.readEnables[{0, 0, 0x7FFFFFFF, 0}] = TRUE;
    auto showHost = [&] {
        for (int i = 0; i < 3; ++i)
            Refresh(3);  // mixer and transport
    };
    showHost();
    Press(22);  // Output: buses
    Release(22);
    host.writeEnables[{4, 0, 0x7FFFFFFF, 0}] = TRUE;
    host.readEnables[{4, 0, 0x7FFFFFFF, 0}] = TRUE;
    showHost();
    ASSERT_EQ(S_OK, surface->Disconnect());
    ASSERT_EQ(S_OK, Connect());
    host.ClearCalls();

    showHost();
    const std::vector<DWORD> sent = host.ShortMsgs();
    auto lit = [&](BYTE led) { return std::count(sent.begin(), sent.end(), Led(led, 1)) == 1; };
    EXPECT_TRUE(lit(0x01)) << "Play";
    EXPECT_TRUE(lit(0x08)) << "Loop";
    EXPECT_TRUE(lit(0x06)) << "Punch";
    EXPECT_TRUE(lit(0x0E)) << "Write";
    EXPECT_TRUE(lit(0x0D)) << "Read";
    EXPECT_TRUE(lit(0x11)) << "Output";
}

TEST_F(DeviceSurfaceTest, NothingHeldOrLatchedAcrossAReconnect)
{
    // Buttons pressed before the host disconnects, whose releases never come;
    // then input after the next connect, refreshed every 50 ms for 2 s.
    enum : BYTE { kShift = 2, kRewind = 3, kStop = 5, kUndo = 14, kLeft = 19, kBank = 20, kRight = 21 };
    struct Case {
        const char* name;
        std::vector<DWORD> beforeDisconnect;
        std::vector<DWORD> afterConnect;
        std::vector<DWORD> commands;  // run after the connect
        DWORD selectedTrack;
    };
    const Case cases[] = {
        {"Right held: no repeats", {Button(kRight, 1)}, {}, {}, 1},
        {"Left held: no repeats",
         {Button(kRight, 1), Button(kRight, 0), Button(kRight, 1), Button(kRight, 0), Button(kLeft, 1)},
         {},
         {},
         1},
        {"Bank held: Right steps by one", {Button(kBank, 1)}, {Button(kRight, 1), Button(kRight, 0)}, {}, 1},
        {"Shift latched: Undo runs Edit | Undo",
         {Button(kShift, 1), Button(kShift, 0)},
         {Button(kUndo, 1), Button(kUndo, 0)},
         {41},
         0},
        {"Stop held: Rewind while stopped runs nothing",
         {Button(kStop, 1)},
         {Button(kRewind, 1), Button(kRewind, 0)},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartProcessState();
        SetWai(0.0f);
        ASSERT_EQ(S_OK, Connect());
        State(2)->SetValue(0);
        for (DWORD word : c.beforeDisconnect)
            In(word);
        ASSERT_EQ(S_OK, surface->Disconnect());
        ASSERT_EQ(S_OK, Connect());
        host.ClearCalls();

        for (DWORD word : c.afterConnect)
            In(word);
        const DWORD kRefreshEveryMs = 50, kWatchedMs = 2000;
        for (DWORD t = 0; t < kWatchedMs; t += kRefreshEveryMs) {
            clock.Advance(kRefreshEveryMs);
            Refresh();
        }
        EXPECT_EQ(c.commands, Commands());
        EXPECT_EQ(c.selectedTrack, SelectedTrack());
        EXPECT_EQ(static_cast<int>(c.selectedTrack), StateValue(2)) << "the bank where the selection is";
        ASSERT_EQ(S_OK, surface->Disconnect());
    }
}

TEST_F(DeviceSurfaceTest, OffRowAndLedFollowTheAutomationFlagOnConnect)
{
    const BYTE kOff = 23, kOffLed = 0x10;
    ASSERT_EQ(S_OK, Connect());
    Tap(kOff);
    ASSERT_EQ(0, IsAutomationEnabled());
    ASSERT_EQ(S_OK, surface->Disconnect());
    host.ClearCalls();

    ASSERT_EQ(S_OK, Connect());
    EXPECT_EQ(Concat(ConnectSequence(), {Led(kOffLed, 1)}), FromModeMessage()) << "disabled: the Off LED lit";
    EXPECT_EQ(0, IsAutomationEnabled()) << "the flag outlives the connection";

    // One press enables automation again and darkens the LED.
    host.ClearCalls();
    Tap(kOff);
    EXPECT_EQ(1, IsAutomationEnabled());
    EXPECT_EQ(std::vector<DWORD>{Led(kOffLed, 0)}, host.ShortMsgs());

    // Enabled, the connect sequence leaves the Off LED dark.
    ASSERT_EQ(S_OK, surface->Disconnect());
    host.ClearCalls();
    ASSERT_EQ(S_OK, Connect());
    EXPECT_EQ(ConnectSequence(), FromModeMessage());
}

TEST_F(DeviceSurfaceTest, StatusTextNamesTheContainerAndItsFirstStrip)
{
    ConnectQuietly();
    struct Case {
        const char* name;
        int container;
        int offset;
        const char* text;
    };
    const Case cases[] = {
        {"tracks", 0, 2, "Track 3 "},
        {"buses", 1, 0, "Bus 1 "},
        {"mains", 2, 0, "Mains 1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State(1)->SetValue(c.container);
        State(2 + 2 * c.container)->SetValue(c.offset);
        EXPECT_EQ(c.text, StatusText(surface));
    }
}

TEST_F(DeviceSurfaceTest, DestroyedSurfaceIsNoLongerReached)
{
    ASSERT_EQ(S_OK, Connect());
    SetUserCommand(41);
    EXPECT_EQ(41u, GetUserCommand());
    surface->Disconnect();
    surface->Release();
    surface = nullptr;

    EXPECT_EQ(nullptr, GetDeviceSurface());
    // The glue finds no surface: the setters do nothing, the getters answer 0.
    SetUserCommand(152);
    EXPECT_EQ(0u, GetUserCommand());
    EXPECT_FALSE(IsLinkWai());
}

// A glue call holds the surface it reached until it returns: the host's
// release of the surface returns only after the call's lease ended.
TEST_F(DeviceSurfaceTest, ReleaseWaitsForTheGlueCallThatHoldsTheSurface)
{
    ASSERT_EQ(S_OK, Connect());
    const CGDSurface* device = static_cast<CGDSurface*>(impl->GetSurfaceImp());
    const CGDSurface* leased = nullptr;
    std::atomic<bool> holding{false};
    std::thread glueCall([&] {
        CDeviceSurfaceLease lease;
        leased = lease.Get();
        holding = true;
        // The release is under way once the surface is no longer current.
        while (GetDeviceSurface() == device)
            std::this_thread::yield();
        Sleep(20);  // time for a release that does not wait to return
        holding = false;
    });
    while (!holding)
        std::this_thread::yield();
    surface->Disconnect();
    surface->Release();
    surface = nullptr;
    EXPECT_FALSE(holding) << "the release returned while a glue call held the surface";
    glueCall.join();
    EXPECT_EQ(device, leased);
}

TEST_F(DeviceSurfaceTest, SecondSurfaceBuiltLastIsTheCurrentOne)
{
    ASSERT_EQ(S_OK, Connect());
    fakehost::FakeHost otherHost;
    otherHost.AddStrips(0, 4);
    IControlSurface* other = nullptr;
    ASSERT_EQ(S_OK, NewSurface(&other));
    ASSERT_EQ(S_OK, other->Connect(&otherHost, reinterpret_cast<HWND>(0x4321)));
    EXPECT_EQ(static_cast<CControlSurface*>(other)->GetSurfaceImp(), GetDeviceSurface());

    // Destroying the first leaves the second current.
    surface->Disconnect();
    surface->Release();
    surface = nullptr;
    EXPECT_EQ(static_cast<CControlSurface*>(other)->GetSurfaceImp(), GetDeviceSurface());

    other->Disconnect();
    other->Release();
    EXPECT_EQ(nullptr, GetDeviceSurface());
    EXPECT_EQ(0, otherHost.TotalOutstandingRefs());
}
