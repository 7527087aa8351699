#pragma once
// Shared pieces of the transport tests: a connected surface whose transport
// is driven through messages of the test's own, host times written and read
// as the bytes the host exchanges, and the host's transport calls as text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HostTime.h"
#include "midi/MidiMsg.h"
#include "state/StateShifter.h"
#include "SurfaceFixture.h"
#include "transport/Transport.h"

// A host time in measure:beat:tick.
inline HostTime Mbt(uint32_t measure, uint16_t beat, uint16_t tick)
{
    HostTime time{};
    time.format = kTimeFormatMeasureBeatTick;
    time.mbt.measure = measure;
    time.mbt.beat = beat;
    time.mbt.tick = tick;
    return time;
}

inline HostTime FromBytes(const std::vector<BYTE>& bytes)
{
    HostTime time{};
    if (bytes.size() == sizeof time)
        std::memcpy(&time, bytes.data(), sizeof time);
    return time;
}

inline std::string MbtText(const HostTime& time)
{
    return std::to_string(time.mbt.measure) + ":" + std::to_string(time.mbt.beat) + ":" + std::to_string(time.mbt.tick);
}

// "Name(arg,arg)" for a call on the host.
inline std::string CallText(const fakehost::Call& call)
{
    std::string text = call.name + "(";
    for (size_t i = 0; i < call.args.size(); ++i)
        text += (i ? "," : "") + std::to_string(call.args[i]);
    return text + ")";
}

class TransportFixture : public SurfaceFixture {
protected:
    // Surface button numbers the tests bind (A0 nn vv).
    static constexpr BYTE kPlayButton = 5;
    static constexpr BYTE kRewindButton = 2;
    static constexpr BYTE kForwardButton = 3;
    static constexpr BYTE kZoneButton = 20;
    static constexpr DWORD kPressed = 1;
    static constexpr DWORD kReleased = 0;
    // Wind timing of the device: a step at the press, after 40 ticks, then every 8.
    static constexpr DWORD kWindPeriod = 8;
    static constexpr DWORD kWindDelay = 40;
    // A state the transport's conditions look at.
    static constexpr DWORD kModeState = 15;

    void SetUp() override
    {
        SurfaceFixture::SetUp();
        ASSERT_EQ(S_OK, ConnectToHost());
        host.ClearCalls();
        transport = impl->GetTransport();
        ASSERT_NE(nullptr, transport);
    }

    void TearDown() override
    {
        // The transport leaves the test's messages before they go.
        transport->UnbindAll();
        states.clear();
        msgs.clear();
        SurfaceFixture::TearDown();
    }

    // A surface button as a message: A0 nn vv.
    CMidiMsg* Button(BYTE number)
    {
        msgs.push_back(std::make_unique<CMidiMsg>(impl));
        CMidiMsg* msg = msgs.back().get();
        EXPECT_EQ(S_OK, msg->SetType(CMidiMsg::kPolyPressure));
        EXPECT_EQ(S_OK, msg->SetNote(number));
        return msg;
    }

    CStateShifter& State(DWORD id, int value)
    {
        states.push_back(std::make_unique<CStateShifter>(impl, id, value));
        states.back()->SetMax(127);
        return *states.back();
    }

    // The button's message as the host delivers it.
    void Send(BYTE button, DWORD value)
    {
        ASSERT_EQ(S_OK, surface->MidiInShortMsg(0xA0u | (DWORD(button) << 8) | (value << 16)));
    }

    void SetHostTime(DWORD mark, const HostTime& time)
    {
        std::lock_guard<std::mutex> guard(host.lock);
        std::memcpy(host.timeMarks[mark].data(), &time, sizeof time);
    }
    HostTime HostTimeAt(DWORD mark)
    {
        std::lock_guard<std::mutex> guard(host.lock);
        HostTime time{};
        std::memcpy(&time, host.timeMarks[mark].data(), sizeof time);
        return time;
    }
    void SetFlag(DWORD flag, BOOL on)
    {
        std::lock_guard<std::mutex> guard(host.lock);
        host.transportFlags[flag] = on;
    }

    // The times the transport set on the host, in order.
    std::vector<HostTime> TimesSet()
    {
        std::vector<HostTime> times;
        for (const fakehost::Call& call : host.CallsNamed("SetTimeMark"))
            times.push_back(FromBytes(call.bytes));
        return times;
    }
    std::vector<std::string> HostCallTexts()
    {
        std::vector<std::string> texts;
        for (const fakehost::Call& call : host.Calls())
            texts.push_back(CallText(call));
        return texts;
    }
    // Binds the device's Rewind (backward) or Forward wind: one measure a step.
    RepeatRecord* AddWind(CMidiMsg* button, BOOL backward, DWORD period = kWindPeriod, DWORD delay = kWindDelay)
    {
        HostTime measure = Mbt(1, 0, 0);
        RepeatRecord* press = nullptr;
        EXPECT_EQ(S_OK,
                  transport->AddRepeat(period, &measure, backward, delay, button, kPressed, button, kReleased, &press));
        return press;
    }

    CTransport* transport = nullptr;
    std::vector<std::unique_ptr<CMidiMsg>> msgs;
    std::vector<std::unique_ptr<CStateShifter>> states;
};
