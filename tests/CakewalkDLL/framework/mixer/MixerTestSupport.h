#pragma once
// Shared pieces of the mixer tests: a connected surface on the manual clock
// (a parameter change schedules the last-parameter throttle, which must not
// start the real multimedia timer), the messages and objects of a test, and
// readers of what reached the fake host.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ManualClock.h"
#include "midi/MidiMsg.h"
#include "midi/MidiTestSupport.h"

namespace mixertest {

// Host strip types and the parameter ids the tests bind, as the host numbers
// them.
constexpr DWORD kTracks = 0, kBuses = 4, kMains = 5;
constexpr DWORD kVolume = 0, kMute = 2, kRecordArm = 5, kInsertParam = 29;
constexpr DWORD kAllOfStrip = 0x7FFFFFFF;

// The surface's fader: B0 00 msb, B0 20 lsb.
constexpr BYTE kFaderController = 0x00, kFaderLsbController = 0x20;

// Text messages of the tests go out as F0 7D <tag> text F7.
constexpr BYTE kTextPrefix0 = 0xF0, kTextPrefix1 = 0x7D;
enum TextTag : BYTE { kValueTextTag = 1, kLabelTag = 2, kNameTag = 3 };

class MixerFixture : public MidiFixture {
protected:
    void SetUp() override
    {
        MidiFixture::SetUp();
        ConnectQuietly();
    }

    void TearDown() override
    {
        DropAll();
        MidiFixture::TearDown();
    }

    // Destroys what the test made so far: objects before their messages, the
    // last made first. Between the cases of a table, so that no earlier
    // case's object hears the input or the refreshes of the next.
    void DropAll()
    {
        while (!objects.empty())
            objects.pop_back();
        msgs.clear();
    }

    // An object of the test, destroyed before the surface.
    template <class T, class... Args>
    T& Make(Args&&... args)
    {
        auto* made = new T(std::forward<Args>(args)...);
        objects.emplace_back(made, [](void* p) { delete static_cast<T*>(p); });
        return *made;
    }

    // The fader pair on controllers 0 and 32.
    CMidiMsg* FaderMsg()
    {
        return NewMsg(CMidiMsg::kController14MsbFirst, [](CMidiMsg& m) {
            m.SetController(kFaderController);
            m.SetLsbController(kFaderLsbController);
        });
    }

    // A button or LED: A0 note vv.
    CMidiMsg* NoteMsg(BYTE note)
    {
        return NewMsg(CMidiMsg::kPolyPressure, [note](CMidiMsg& m) { m.SetNote(note); });
    }

    // A text of any length, F0 7D tag text F7.
    CMidiMsg* TextMsg(TextTag tag)
    {
        return NewMsg(CMidiMsg::kSysexText, [tag](CMidiMsg& m) {
            const BYTE prefix[] = {kTextPrefix0, kTextPrefix1, tag};
            const BYTE suffix[] = {0xF7};
            m.SetSysexPrefix(prefix, sizeof prefix);
            m.SetSysexSuffix(suffix, sizeof suffix);
        });
    }

    // The texts sent on the message of a tag, in order.
    std::vector<std::string> Texts(TextTag tag) const
    {
        std::vector<std::string> texts;
        for (const std::vector<BYTE>& bytes : host.LongMsgs())
            if (bytes.size() >= 4 && bytes[0] == kTextPrefix0 && bytes[1] == kTextPrefix1 && bytes[2] == tag)
                texts.emplace_back(bytes.begin() + 3, bytes.end() - 1);
        return texts;
    }

    std::vector<fakehost::Call> Calls(const std::string& name) const { return host.CallsNamed(name); }

    // The cookies of the refreshes the host was asked for.
    std::vector<DWORD> RequestedCookies() const
    {
        std::vector<DWORD> cookies;
        for (const fakehost::Call& call : host.CallsNamed("RequestRefresh"))
            cookies.push_back(static_cast<DWORD>(call.args.at(0)));
        return cookies;
    }

    // The parameter reads of one id (the availability test reads others).
    int ReadsOf(DWORD paramId) const
    {
        int reads = 0;
        for (const fakehost::Call& call : host.CallsNamed("GetParamValue"))
            if (call.args.at(2) == paramId)
                ++reads;
        return reads;
    }

    CManualClock clock;  // made before the surface, so its timer runs on it
    std::vector<std::unique_ptr<void, void (*)(void*)>> objects;
};

}  // namespace mixertest
