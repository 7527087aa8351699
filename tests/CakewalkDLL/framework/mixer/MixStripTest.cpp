// The mixer strip: moving to a host strip rebinds its parameters and shows
// the strip's name; names refresh on alternate refreshes by the strip's
// index; a strip is touched while one of its parameters is.
#include "mixer/MixParamBool.h"
#include "mixer/MixParamFloat.h"
#include "mixer/MixStrip.h"
#include "MixerTestSupport.h"

using namespace mixertest;

namespace {

// Binds its parameters itself, to the mute of the strip shown.
class SelfBindingStrip final : public CMixStrip {
public:
    using CMixStrip::CMixStrip;
    // SetStrip calls this for each added parameter once the strip holds its new type and number,
    // so both getters already name the destination. After a move to bus 1 any parameter here ends
    // at (kBuses, 1, kMute, 0), whatever id it had before.
    HRESULT RebindParam(CBaseMixParam* param) override
    {
        param->BindParam(GetStripType(), GetStripNumber(), kMute, 0);
        return 0;
    }
};

class MixStripTest : public MixerFixture {
protected:
    void SetUp() override
    {
        MixerFixture::SetUp();
        host.AddStrips(kTracks, 4);
        host.AddStrips(kBuses, 2);
        // A track's name is one higher than its strip number, so strip number 2 is expected to
        // show "Track 3". Bus 0 gets no name: it is the strip that exists but shows an empty text.
        for (DWORD track = 0; track < 4; ++track)
            host.stripNames[{kTracks, track}] = "Track " + std::to_string(track + 1);
        host.stripNames[{kBuses, 1}] = "Bus B";
    }

    // The null pointers leave this fader without touch messages. TouchedWhileOneParameterIs passes
    // a press and a release there instead.
    CMixParamFloat& NewFader()
    {
        CMidiMsg* fader = FaderMsg();
        return Make<CMixParamFloat>(impl, fader, fader, nullptr, 0, nullptr, 0);
    }

    // The mute listens on note 0x12 and lights note 0x15, with LED value 1 for on and 0 for off.
    CMixParamBool& NewMute()
    {
        CMidiMsg* led = NoteMsg(0x15);
        return Make<CMixParamBool>(impl, NoteMsg(0x12), 1, 1, led, 1, led, 0);
    }

    // The strip numbers whose names the host was asked for.
    std::vector<DWORD> NamesAsked() const
    {
        std::vector<DWORD> numbers;
        // Only the strip number is kept, so track 1 and bus 1 would look the same. Callers use
        // this while just tracks are shown.
        for (const fakehost::Call& call : host.CallsNamed("GetStripName"))
            numbers.push_back(static_cast<DWORD>(call.args.at(1)));
        return numbers;
    }
};

}  // namespace

TEST_F(MixStripTest, ShowsTheTrackOfItsIndexUntilMoved)
{
    // Without a SetStrip call the strip stands on the track whose number is its index. Build
    // succeeds with neither a name message nor parameters.
    CMixStrip& strip = Make<CMixStrip>(3, impl);
    EXPECT_EQ(3u, strip.GetStripIndex());
    EXPECT_EQ(kTracks, strip.GetStripType());
    EXPECT_EQ(3u, strip.GetStripNumber());
    EXPECT_EQ(S_OK, strip.Build());
}

TEST_F(MixStripTest, MovingRebindsEveryParameterAndShowsTheName)
{
    CMixStrip& strip = Make<CMixStrip>(0, impl);
    strip.SetNameMsg(TextMsg(kNameTag));
    CMixParamFloat& fader = NewFader();
    CMixParamBool& mute = NewMute();
    fader.BindParam(kTracks, 0, kVolume, 0);
    mute.BindParam(kTracks, 0, kMute, 0);
    // AddParam answers 1 when it takes a parameter and 0 for null or one it already has. A mute
    // kept twice would be moved twice and break the count of two strip count queries below.
    EXPECT_EQ(1, strip.AddParam(&fader));
    EXPECT_EQ(1, strip.AddParam(&mute));
    EXPECT_EQ(0, strip.AddParam(&mute));
    EXPECT_EQ(0, strip.AddParam(nullptr));
    host.ClearCalls();

    struct Case {
        const char* name;
        DWORD type, number;
        std::vector<std::string> names;
        bool available;
    };
    // Neighbouring cases have different names, so a text is due on every move even if the message
    // skips repeats. A nameless strip still sends a text, an empty one, which clears the previous
    // name.
    const Case cases[] = {
        {"a bus", kBuses, 1, {"Bus B"}, true},
        {"past the last track, which the host has no name for", kTracks, 9, {""}, false},
        {"a track", kTracks, 2, {"Track 3"}, true},
        {"a bus without a name", kBuses, 0, {""}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearCalls();
        EXPECT_EQ(S_OK, strip.SetStrip(c.type, c.number));
        EXPECT_EQ(c.type, strip.GetStripType());
        EXPECT_EQ(c.number, strip.GetStripNumber());
        EXPECT_EQ(c.names, Texts(kNameTag));
        // A move replaces the type and number of a binding and keeps its parameter id and last
        // field.
        EXPECT_TRUE((CMixBinding{c.type, c.number, kVolume, 0} == fader.GetBinding()));
        EXPECT_TRUE((CMixBinding{c.type, c.number, kMute, 0} == mute.GetBinding()));
        // Each parameter is moved once: one strip count asked per parameter.
        EXPECT_EQ(2u, Calls("GetStripCount").size());
        // Bound where nothing is, they show the host value 0.0.
        host.paramValues[{c.type, c.number, kMute, 0}] = 1.0f;
        host.ClearCalls();
        // The last two cases both light the LED, so without the reset the second could count as
        // unchanged and go unsent.
        mute.ResetFeedback();
        mute.RefreshFromHost(1, 0);
        // The host holds 1.0 for the mute in every case, even on track 9 of 4. The LED therefore
        // gets A0 15 01 on bus 1 but A0 15 00 on track 9, because no such strip exists.
        EXPECT_EQ(std::vector<DWORD>{Short(0xA0, 0x15, c.available ? 1 : 0)}, host.ShortMsgs());
    }
}

TEST_F(MixStripTest, SubclassBindsItsOwnParameters)
{
    SelfBindingStrip& strip = Make<SelfBindingStrip>(0, impl);
    CMixParamFloat& fader = NewFader();
    // The fader starts on the volume, so the mute id found after the move can come only from the
    // override.
    fader.BindParam(kTracks, 0, kVolume, 0);
    strip.AddParam(&fader);
    EXPECT_EQ(S_OK, strip.SetStrip(kBuses, 1));
    EXPECT_TRUE((CMixBinding{kBuses, 1, kMute, 0} == fader.GetBinding()));
}

TEST_F(MixStripTest, NamesRefreshOnAlternateRefreshesByIndex)
{
    CMixStrip& even = Make<CMixStrip>(0, impl);
    CMixStrip& odd = Make<CMixStrip>(3, impl);
    Make<CMixStrip>(1, impl);  // without a name message: never asks
    even.SetNameMsg(TextMsg(kNameTag));
    odd.SetNameMsg(TextMsg(kNameTag));
    std::vector<std::vector<DWORD>> asked;
    // The order expected below counts from the first refresh of these strips. One more refresh
    // before the loop would swap the even and odd turns.
    for (int refresh = 0; refresh < 6; ++refresh) {
        host.ClearCalls();
        surface->RefreshSurface(1, 0);
        asked.push_back(NamesAsked());
    }
    // Count 0, 2, 4: strip index 0 (track 0); 1, 3, 5: index 3 (track 3).
    EXPECT_EQ((std::vector<std::vector<DWORD>>{{0}, {3}, {0}, {3}, {0}, {3}}), asked);
    host.ClearCalls();
    // This would be count 6, the turn of index 0, so an empty list means the mask kept the strips
    // out and not that it was the other strip's turn.
    surface->RefreshSurface(2, 0);
    EXPECT_TRUE(NamesAsked().empty()) << "transport refreshes do not reach strips";
}

TEST_F(MixStripTest, NamesAreBoundedWhateverTheHostWrites)
{
    CMixStrip& strip = Make<CMixStrip>(0, impl);
    strip.SetNameMsg(TextMsg(kNameTag));
    // 70 characters exceed the 63 that are shown at most.
    host.stripNames[{kTracks, 1}] = std::string(70, 'n');
    host.stripNames[{kTracks, 2}] = "Vox";
    struct Case {
        const char* name;
        fakehost::FakeHost::TextForm form;
        DWORD track;
        std::string shown;
    };
    const Case cases[] = {
        {"70 characters, terminated", fakehost::FakeHost::TextForm::Terminated, 1, std::string(63, 'n')},
        {"70 characters filling the buffer", fakehost::FakeHost::TextForm::FillsBuffer, 1, std::string(63, 'n')},
        {"a short name, unterminated", fakehost::FakeHost::TextForm::Unterminated, 2, "Vox"},
        {"a short name and the rest of the buffer filled", fakehost::FakeHost::TextForm::FillsBuffer, 2,
         "Vox" + std::string(60, '#')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.textForm = c.form;
        // The first two cases expect the same 63 characters, so the second would send nothing if
        // the message still remembered the first.
        strip.GetNameMsg()->ResetLastSent();
        host.ClearCalls();
        // The second case moves to the track already shown, so SetStrip must read the name again
        // even when the strip does not change.
        strip.SetStrip(kTracks, c.track);
        EXPECT_EQ(std::vector<std::string>{c.shown}, Texts(kNameTag));
    }
}

TEST_F(MixStripTest, TouchedWhileOneParameterIs)
{
    CMixStrip& strip = Make<CMixStrip>(0, impl);
    CMidiMsg* touch = NoteMsg(0x7F);
    CMidiMsg* fader = FaderMsg();
    auto& held = Make<CMixParamFloat>(impl, fader, fader, touch, 1, touch, 0);
    held.BindParam(kTracks, 0, kVolume, 0);
    // The mute has no touch message and comes first, so the strip has to look past an untouched
    // parameter to find the held one.
    strip.AddParam(&NewMute());
    strip.AddParam(&held);
    EXPECT_FALSE(strip.IsTouched());
    // Value 1 on note 0x7F is the press given to the fader's constructor, and value 0 below is the
    // release.
    FeedShort({Short(0xA0, 0x7F, 1)});
    EXPECT_TRUE(strip.IsTouched());
    FeedShort({Short(0xA0, 0x7F, 0)});
    EXPECT_FALSE(strip.IsTouched());
}
