#pragma once
// A control surface with the real device layer, made as the host makes it,
// connected to the fake host on the manual clock. The device's button state
// and tables are process-wide; the fixture starts each test, and a test each
// of its cases, from the values the process starts with. What a surface's
// LEDs show is its own, new with the surface and anew on every connect.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "AcceleratedTimingRestart.h"
#include "FakeHost.h"
#include "ManualClock.h"
#include "state/StateMgr.h"
#include "state/StateShifter.h"
#include "surface/ButtonState.h"
#include "surface/ButtonTables.h"
#include "surface/ControlSurface.h"

namespace devicetest {

// Short messages as the host carries them: status, data 1, data 2.
constexpr DWORD Word(BYTE status, BYTE data1, BYTE data2)
{
    return static_cast<DWORD>(status) | static_cast<DWORD>(data1) << 8 | static_cast<DWORD>(data2) << 16;
}
constexpr DWORD Led(BYTE led, BYTE value) { return Word(0xA0, led, value); }
constexpr DWORD Button(BYTE button, BYTE value) { return Word(0xA0, button, value); }

// One indicator sent to the surface: B0 0C zone, B0 2C port value.
struct Indicator {
    BYTE zone;
    BYTE port;
    bool operator==(const Indicator& other) const { return zone == other.zone && port == other.port; }
    bool operator<(const Indicator& other) const { return zone != other.zone ? zone < other.zone : port < other.port; }
};

inline std::ostream& operator<<(std::ostream& out, const Indicator& i)
{
    return out << "zone " << int(i.zone) << " port 0x" << std::hex << int(i.port) << std::dec;
}

// The indicators among short messages, in order.
inline std::vector<Indicator> IndicatorsIn(const std::vector<DWORD>& words)
{
    std::vector<Indicator> sent;
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        const DWORD zone = words[i], port = words[i + 1];
        if ((zone & 0xFFFF) == 0x0CB0 && (port & 0xFFFF) == 0x2CB0) {
            sent.push_back({static_cast<BYTE>(zone >> 16), static_cast<BYTE>(port >> 16)});
            ++i;
        }
    }
    return sent;
}

// The values of the device's process-wide state when the process starts,
// the encoder's accelerated timing included.
inline void RestartProcessState()
{
    DeviceButtonState& s = ButtonState();
    s.shiftLatched = false;
    s.shiftPressTime = 0;
    s.stopHeld = false;
    s.bankHeld = false;
    s.leftHeld = false;
    s.rightHeld = false;
    s.leftRepeatTime = 0;
    s.rightRepeatTime = 0;
    s.repeatFirstDelay = false;
    s.selectedStripType = 0;
    s.selectedTrack = 0;
    s.selectedBus = 0;
    s.automationEnabled = true;
    // The user buttons' fields and rows hold 0 until the settings are copied.
    for (int row = kFirstUserLedRow; row < kLedRowCount; ++row)
        LedStates()[row].key = 0;
    FindButtonRow(0)->command = 0;
    FindButtonRow(12)->command = 0;
    FindButtonRow(11)->shiftCommand = 0;
    FindButtonRow(12)->shiftCommand = 0;
    FindButtonRow(13)->shiftCommand = 0;
    RestartAcceleratedTiming();
}

// The status text the host shows for the surface.
inline std::string StatusText(IControlSurface* surface)
{
    char text[64] = {};
    DWORD length = sizeof(text);
    EXPECT_EQ(S_OK, surface->GetStatusText(text, &length));
    return text;
}

// Creates a surface as the host's class factory does.
inline HRESULT NewSurface(IControlSurface** out)
{
    return com::CreateInstance<CControlSurface>(nullptr, IID_IControlSurface, reinterpret_cast<void**>(out));
}

class DeviceSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RestartProcessState();
        host.AddStrips(0, 20);
        host.AddStrips(4, 4);
        host.AddStrips(5, 1);
        SetWai(0.0f);
        ASSERT_EQ(S_OK, NewSurface(&surface));
        impl = static_cast<CControlSurface*>(surface);
    }

    void TearDown() override
    {
        if (surface)
            surface->Release();
        surface = nullptr;
        EXPECT_EQ(0, host.TotalOutstandingRefs()) << "a host reference was not given back";
        EXPECT_TRUE(host.UnexpectedSlots().empty()) << "a host slot the host does not define was called";
    }

    HRESULT Connect() { return surface->Connect(&host, reinterpret_cast<HWND>(0x1234)); }

    // Connects and forgets what the connection sent and called.
    void ConnectQuietly()
    {
        ASSERT_EQ(S_OK, Connect());
        host.ClearCalls();
    }

    void In(DWORD word) { EXPECT_EQ(S_OK, surface->MidiInShortMsg(word)); }
    void Press(BYTE button) { In(Button(button, 1)); }
    void Release(BYTE button) { In(Button(button, 0)); }
    void Tap(BYTE button)
    {
        Press(button);
        Release(button);
    }
    // A zone switch: B0 0F zone, then B0 2F value.
    void Zone(BYTE zone, BYTE value)
    {
        In(Word(0xB0, 0x0F, zone));
        In(Word(0xB0, 0x2F, value));
    }
    void Refresh(DWORD flags = 1) { EXPECT_EQ(S_OK, surface->RefreshSurface(flags, 0)); }

    void SetWai(float track) { host.paramValues[{0, 0, 18, 0}] = track; }
    float Wai() { return host.paramValues[{0, 0, 18, 0}]; }

    CStateShifter* State(DWORD id) { return impl->GetStateMgr()->FindState(id); }
    int StateValue(DWORD id)
    {
        CStateShifter* state = State(id);
        return state ? state->GetValue() : -1;
    }

    std::vector<DWORD> Commands()
    {
        std::vector<DWORD> ids;
        for (const fakehost::Call& call : host.CallsNamed("RunCommand"))
            ids.push_back(static_cast<DWORD>(call.args[0]));
        return ids;
    }

    // The short messages from the mode message on.
    std::vector<DWORD> FromModeMessage()
    {
        const std::vector<DWORD> sent = host.ShortMsgs();
        auto mode = std::find(sent.begin(), sent.end(), Word(0x91, 0x00, 0x64));
        return std::vector<DWORD>(mode, sent.end());
    }

    // The whole display line, as only the closing line fills it.
    static bool IsClosingLine(const fakehost::Call& call)
    {
        const size_t kWholeLineMessage = 50;
        return call.name == "SendLongMsg" && call.bytes.size() == kWholeLineMessage;
    }

    // Sends (short and long) before the first call that match accepts.
    template <class Match>
    int SendsBefore(Match match)
    {
        int sends = 0;
        for (const fakehost::Call& call : host.Calls()) {
            if (match(call))
                break;
            sends += call.name == "SendShortMsg" || call.name == "SendLongMsg";
        }
        return sends;
    }
    int SendsBeforeModeMessage()
    {
        return SendsBefore([](const fakehost::Call& call) {
            return call.name == "SendShortMsg" && call.args[0] == Word(0x91, 0x00, 0x64);
        });
    }
    int SendsBeforeClosingLine()
    {
        return SendsBefore([](const fakehost::Call& call) { return IsClosingLine(call); });
    }
    // The long messages that fill the whole display line.
    std::vector<std::vector<BYTE>> WholeLines()
    {
        std::vector<std::vector<BYTE>> lines;
        for (const fakehost::Call& call : host.Calls())
            if (IsClosingLine(call))
                lines.push_back(call.bytes);
        return lines;
    }

    // The short messages sent after the closing line.
    std::vector<DWORD> ShortMsgsAfterClosingLine()
    {
        std::vector<DWORD> sent;
        bool closed = false;
        for (const fakehost::Call& call : host.Calls()) {
            closed = closed || IsClosingLine(call);
            if (closed && call.name == "SendShortMsg")
                sent.push_back(static_cast<DWORD>(call.args[0]));
        }
        return sent;
    }

    // The selection the Read, Write and RecReady LEDs act on.
    DWORD SelectedTrack() { return ButtonState().selectedTrack; }
    DWORD SelectedBus() { return ButtonState().selectedBus; }
    DWORD SelectedStripType() { return ButtonState().selectedStripType; }

    // Set before the surface, so its timer runs on this clock.
    CManualClock clock;
    fakehost::FakeHost host;
    IControlSurface* surface = nullptr;
    CControlSurface* impl = nullptr;
};

}  // namespace devicetest
