// The mixer parameter's binding against the fake host: which bindings exist
// by strip type, parameter id and insert counts; binding and rebinding;
// SetHostValue's host call, refresh request and last-parameter record; the
// write enable; the refresh divider; the value text and label displays.
#include <cmath>
#include <limits>

#include "mixer/BaseMixParam.h"
#include "mixer/MixParamFloat.h"
#include "MixerTestSupport.h"
#include "timer/LastParamChange.h"

using namespace mixertest;

namespace {

class MixParamBindingTest : public MixerFixture {
protected:
    // Tracks: 0 with its id switch off, two inserts, insert 0 with one
    // parameter and insert 1 with four; 1 with the switch on; 2 whose switch
    // the host cannot read. Buses: 0 with one insert of three parameters, 1
    // without inserts. Mains: one. Strip type 3: one strip.
    void AddStrips()
    {
        host.AddStrips(kTracks, 1, 0.0f);
        host.AddStrips(kTracks, 1, 1.0f);
        // Raises the count to three without giving the third track any parameter values. That is
        // what makes the switch of track 2 unreadable, while the strip itself exists for the host.
        host.stripCounts[kTracks] = 3;
        // Parameter 27 holds a strip's insert count and parameter 28 the parameter count of one
        // insert, with the insert's index as the parameter number. Here track 0 has two inserts,
        // with one and four parameters.
        host.paramValues[{kTracks, 0, 27, 0}] = 2.0f;
        host.paramValues[{kTracks, 0, 28, 0}] = 1.0f;
        host.paramValues[{kTracks, 0, 28, 1}] = 4.0f;
        host.AddStrips(kBuses, 2);
        host.paramValues[{kBuses, 0, 27, 0}] = 1.0f;
        host.paramValues[{kBuses, 0, 28, 0}] = 3.0f;
        host.AddStrips(kMains, 1);
        // The host does report a strip of this type, so its parameters are unavailable because the
        // surface does not know the type, not because the count is zero.
        host.stripCounts[3] = 1;
    }

    // The parameter is not bound. That is enough for the availability checks, which take the strip
    // and id as arguments.
    CBaseMixParam& NewParam() { return Make<CBaseMixParam>(impl); }

    // A parameter bound there with its refresh request answered, so that
    // the next request reaches the host again.
    CBaseMixParam& BoundParam(const CMixBinding& b)
    {
        // Binding to an available parameter asks the host for a refresh, and a second request is
        // held back while the first is pending. The refresh with the parameter's cookie answers
        // it, and clearing the calls leaves only what the test itself causes.
        CBaseMixParam& param = NewParam();
        param.BindParam(b.stripType, b.stripNumber, b.paramId, b.paramNumber);
        surface->RefreshSurface(0, param.GetCookie());
        host.ClearCalls();
        return param;
    }
};

}  // namespace

TEST_F(MixParamBindingTest, AvailabilityOfEveryIdByStripType)
{
    AddStrips();
    CBaseMixParam& param = NewParam();
    struct Case {
        const char* name;
        DWORD type, number;
        std::vector<DWORD> available;  // with parameter number 0
    };
    const Case cases[] = {
        {"track, switch off", kTracks, 0, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                           12, 18, 19, 20, 21, 22, 23, 24, 29, 36, 56}},
        {"track, switch on", kTracks, 1, {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 14, 15, 16, 17, 18, 21, 25, 36, 56}},
        {"bus", kBuses, 0, {0, 1, 2, 3, 11, 12, 19, 21, 22, 23, 24, 29, 56}},
        {"mains", kMains, 0, {0, 2, 24, 56}},
        {"past the last track", kTracks, 3, {56}},
        {"past the last mains strip", kMains, 1, {56}},
        {"strip type the surface does not know", 3, 0, {56}},
    };
    std::vector<DWORD> ids;
    for (DWORD id = 0; id < 64; ++id)
        ids.push_back(id);
    // None of the lists below contains 100, so it has to be unavailable on every strip. Id 56 is
    // the opposite case: it is available even past the last strip and on an unknown strip type.
    ids.push_back(100);
    ids.push_back(kAllOfStrip);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (DWORD id : ids) {
            const bool expected = std::count(c.available.begin(), c.available.end(), id) != 0;
            // The result is 0 for available and 1 for unavailable, the reverse of the flag, hence
            // the swap.
            EXPECT_EQ(expected ? 0 : 1, param.IsUnavailable(c.type, c.number, id, 0)) << "id " << id;
        }
    }
}

TEST_F(MixParamBindingTest, AvailabilityByParameterNumberAndInsertCounts)
{
    AddStrips();
    CBaseMixParam& param = NewParam();
    struct Case {
        const char* name;
        DWORD type, number, id, paramNumber;
        // Not a plain flag: 0 means available, 1 unavailable, and a failure code comes through
        // when the host cannot read the track's switch. A caller that compares with 1 would take
        // that failure for an available parameter.
        LONG expected;
    };
    // For id 29 the parameter number carries two indexes, the insert in the lower 16 bits and its
    // parameter in the upper 16. 3 * 65536 + 1 is parameter 3 of insert 1, the last of its four; 4
    // * 65536 + 1 is one too far.
    const Case cases[] = {
        {"id 21 number 1 on a switched track", kTracks, 1, 21, 1, 0},
        {"id 21 number 2 on a switched track", kTracks, 1, 21, 2, 1},
        {"id 21 number 2 on a plain track", kTracks, 0, 21, 2, 0},
        {"insert 1, parameter 3: the track has 2 inserts, insert 1 has 4", kTracks, 0, 29, 3 * 65536 + 1, 0},
        {"insert 1, parameter 4", kTracks, 0, 29, 4 * 65536 + 1, 1},
        {"insert 0, parameter 1: insert 0 has 1", kTracks, 0, 29, 1 * 65536 + 0, 1},
        {"insert 2 of 2", kTracks, 0, 29, 2, 1},
        {"insert parameter on a switched track", kTracks, 1, 29, 0, 1},
        {"insert 0, parameter 2 of a bus", kBuses, 0, 29, 2 * 65536 + 0, 0},
        {"insert 0, parameter 3 of a bus", kBuses, 0, 29, 3 * 65536 + 0, 1},
        {"bus without inserts", kBuses, 1, 29, 0, 1},
        {"insert parameter on the mains", kMains, 0, 29, 0, 1},
        {"track whose switch the host cannot read", kTracks, 2, 0, 0, E_FAIL},
        {"id 56 on a strip past the last", kMains, 7, 56, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, param.IsUnavailable(c.type, c.number, c.id, c.paramNumber));
    }
}

TEST_F(MixParamBindingTest, AvailabilityByValueType)
{
    AddStrips();
    CBaseMixParam& param = NewParam();
    struct Case {
        const char* name;
        DWORD type, number, id;
        // 0 again means available. No case has more than one 0, since an id has one value type at
        // most. The type alone is not enough: id 13 is a bool, yet all three refuse it because the
        // track does not offer it.
        LONG asFloat, asBool, asEnum;
    };
    const Case cases[] = {
        {"volume", kTracks, 0, 0, 0, 1, 1},
        {"mute", kTracks, 0, 2, 1, 0, 1},
        {"id 8", kTracks, 0, 8, 1, 1, 0},
        {"id 6 on a plain track", kTracks, 0, 6, 0, 1, 1},
        {"id 25 on a plain track", kTracks, 0, 25, 1, 1, 1},
        {"id 25 on a switched track", kTracks, 1, 25, 0, 1, 1},
        {"id 13, a bool the track does not offer", kTracks, 0, 13, 1, 1, 1},
        {"id 36, no value type", kTracks, 0, 36, 1, 1, 1},
        {"id 56, no value type", kMains, 0, 56, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.asFloat, param.IsUnavailableFloat(c.type, c.number, c.id, 0));
        EXPECT_EQ(c.asBool, param.IsUnavailableBool(c.type, c.number, c.id, 0));
        EXPECT_EQ(c.asEnum, param.IsUnavailableEnum(c.type, c.number, c.id, 0));
    }
}

TEST_F(MixParamBindingTest, InsertCountsFromHostFloatsAreClampedBeforeTheyCount)
{
    host.AddStrips(kBuses, 1);
    CBaseMixParam& param = NewParam();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float inserts, insertParams;
        WORD insert, insertParam;
        HRESULT expected;
    };
    // A fraction is cut off, so 2.9 counts as two inserts and insert 2 is out. Negative and
    // not-a-number counts act as 0. Huge counts stop at 65535, which makes 0xFFFE the last valid
    // index: 40000 and 50000 pass and 0xFFFF does not.
    const Case cases[] = {
        {"within both counts", 2.0f, 4.0f, 1, 3, S_OK},
        {"count 2.9 is 2 inserts", 2.9f, 4.0f, 2, 0, S_FALSE},
        {"parameter beyond the insert's", 2.0f, 4.0f, 1, 4, S_FALSE},
        {"negative count", -3.0f, 4.0f, 0, 0, S_FALSE},
        {"count not a number", nan, 4.0f, 0, 0, S_FALSE},
        {"parameter count not a number", 1.0f, nan, 0, 0, S_FALSE},
        {"counts beyond the 32-bit range", 1e12f, 1e12f, 40000, 50000, S_OK},
        {"counts beyond 16 bits stop at the last index", 1e12f, 1e12f, 0xFFFF, 0, S_FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.paramValues[{kBuses, 0, 27, 0}] = c.inserts;
        // The parameter count is stored for the very insert being asked about, so a refusal comes
        // from the counts and not from a value the host lacks.
        host.paramValues[{kBuses, 0, 28, c.insert}] = c.insertParams;
        EXPECT_EQ(c.expected, param.CheckInsertParam(kBuses, 0, c.insert, c.insertParam));
    }
    // Comes after the loop because the cases need the host. Without it the two checks answer
    // differently: CheckInsertParam reports an error, IsUnavailable simply 1.
    surface->Disconnect();
    EXPECT_EQ(E_UNEXPECTED, param.CheckInsertParam(kBuses, 0, 0, 0));
    EXPECT_EQ(1, param.IsUnavailable(kBuses, 0, 0, 0)) << "without the host mixer nothing is available";
}

TEST_F(MixParamBindingTest, BindingAndRebinding)
{
    AddStrips();
    // Starts on mute so that a move to another strip can be seen to keep the parameter id: the
    // strip changes and kMute stays.
    const CMixBinding start{kTracks, 0, kMute, 0};
    struct Case {
        const char* name;
        std::function<HRESULT(CBaseMixParam&)> action;
        HRESULT result;
        CMixBinding after;
        bool requested;
    };
    // Two kinds of refusal differ in what they leave behind. S_FALSE means that the new binding is
    // stored although the parameter is not there, and no refresh is requested. E_INVALIDARG from
    // SetStripNumber leaves the old binding in place, also without a request.
    const Case cases[] = {
        {"bind an existing parameter",
         [](CBaseMixParam& p) { return p.BindParam(kBuses, 1, kVolume, 0); },
         S_OK,
         {kBuses, 1, kVolume, 0},
         true},
        {"bind a parameter the strip lacks",
         [](CBaseMixParam& p) { return p.BindParam(kMains, 0, 1, 0); },
         S_FALSE,
         {kMains, 0, 1, 0},
         false},
        {"move to another strip",
         [](CBaseMixParam& p) { return p.SetStrip(kBuses, 1); },
         S_OK,
         {kBuses, 1, kMute, 0},
         true},
        {"move past the last strip",
         [](CBaseMixParam& p) { return p.SetStrip(kTracks, 9); },
         S_FALSE,
         {kTracks, 9, kMute, 0},
         false},
        {"strip number within the type",
         [](CBaseMixParam& p) { return p.SetStripNumber(1); },
         S_OK,
         {kTracks, 1, kMute, 0},
         true},
        {"strip number past the last", [](CBaseMixParam& p) { return p.SetStripNumber(3); }, E_INVALIDARG, start,
         false},
        {"an insert's parameter",
         [](CBaseMixParam& p) { return p.BindInsertParam(kTracks, 0, 1, 3); },
         S_OK,
         {kTracks, 0, kInsertParam, 3 * 65536 + 1},
         true},
        {"an insert's parameter that is not there",
         [](CBaseMixParam& p) { return p.BindInsertParam(kTracks, 0, 1, 4); },
         S_FALSE,
         {kTracks, 0, kInsertParam, 4 * 65536 + 1},
         false},
        {"a track whose switch the host cannot read",
         [](CBaseMixParam& p) { return p.BindParam(kTracks, 2, kMute, 0); },
         S_FALSE,
         {kTracks, 2, kMute, 0},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new parameter with no request pending, so a cookie found
        // afterwards comes from the action alone.
        CBaseMixParam& param = BoundParam(start);
        EXPECT_EQ(c.result, c.action(param));
        EXPECT_TRUE(c.after == param.GetBinding());
        EXPECT_EQ(c.requested ? std::vector<DWORD>{param.GetCookie()} : std::vector<DWORD>{}, RequestedCookies());
    }
}

TEST_F(MixParamBindingTest, SetHostValueWritesRequestsAndRecords)
{
    AddStrips();
    struct Case {
        const char* name;
        CMixBinding binding;
        HRESULT hostResult;
        HRESULT result;
        bool written;  // host called, refresh requested and change recorded
    };
    // Availability decides, not the host's answer: when the host refuses the value, its error is
    // returned, but the refresh is still requested and the change still recorded. An unavailable
    // parameter gives S_FALSE, an unreadable switch E_FAIL, and both stop before the host is
    // called.
    const Case cases[] = {
        {"available", {kTracks, 1, kVolume, 0}, S_OK, S_OK, true},
        {"the host refuses the value", {kBuses, 0, kVolume, 0}, E_FAIL, E_FAIL, true},
        {"not on this strip type", {kMains, 0, 1, 0}, S_OK, S_FALSE, false},
        {"past the last strip", {kBuses, 2, kVolume, 0}, S_OK, S_FALSE, false},
        {"a track whose switch the host cannot read", {kTracks, 2, kVolume, 0}, S_OK, E_FAIL, false},
    };
    CLastParamChange& last = *impl->GetLastParamChange();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropAll();
        last.SetLastParam(nullptr, 0, 0, 0, 0);  // a new parameter may take a dropped one's address
        CBaseMixParam& param = BoundParam(c.binding);
        // Set after the binding and cleared right after the call, so the forced result affects
        // nothing but this one write.
        host.callResults["SetParamValue"] = c.hostResult;
        EXPECT_EQ(c.result, param.SetHostValue(0.25f, 7));
        host.callResults.clear();

        const auto sets = Calls("SetParamValue");
        CBaseMixParam* source = nullptr;
        last.GetLastParamSource(&source);
        if (!c.written) {
            EXPECT_TRUE(sets.empty());
            EXPECT_TRUE(RequestedCookies().empty());
            EXPECT_NE(&param, source);
            continue;
        }
        ASSERT_EQ(1u, sets.size());
        const CMixBinding& b = c.binding;
        // The 7 passed to SetHostValue reaches the host unchanged as the last argument, behind the
        // four parts of the binding.
        EXPECT_EQ((std::vector<uint64_t>{b.stripType, b.stripNumber, b.paramId, b.paramNumber, 7}), sets[0].args);
        EXPECT_EQ(0.25f, sets[0].value);
        EXPECT_EQ(std::vector<DWORD>{param.GetCookie()}, RequestedCookies());
        EXPECT_EQ(&param, source);
        // The record is compared with the whole binding as well as with its source, because
        // listeners may read either of them.
        DWORD recorded[4] = {};
        ASSERT_TRUE(last.GetLastParam(&recorded[0], &recorded[1], &recorded[2], &recorded[3]));
        EXPECT_TRUE((b == CMixBinding{recorded[0], recorded[1], recorded[2], recorded[3]}));
    }
}

TEST_F(MixParamBindingTest, WriteEnableOfTheBinding)
{
    AddStrips();
    CBaseMixParam& param = BoundParam({kBuses, 0, kVolume, 0});
    BOOL enabled = FALSE;
    EXPECT_EQ(S_OK, param.SetWriteEnable(TRUE));
    EXPECT_EQ(S_OK, param.GetWriteEnable(&enabled));
    EXPECT_TRUE(enabled);
    const auto writes = Calls("SetWriteEnable");
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ((std::vector<uint64_t>{kBuses, 0, kVolume, 0, 1}), writes[0].args);

    host.ClearCalls();
    // The mains have no parameter 1, so the binding is stored but unavailable. Both calls must
    // then fail by themselves, without asking the host.
    param.BindParam(kMains, 0, 1, 0);
    EXPECT_EQ(E_FAIL, param.SetWriteEnable(TRUE));
    EXPECT_EQ(E_FAIL, param.GetWriteEnable(&enabled));
    EXPECT_TRUE(Calls("SetWriteEnable").empty());
    EXPECT_TRUE(Calls("GetWriteEnable").empty());
}

TEST_F(MixParamBindingTest, RefreshDividerPicksTheRefreshCounts)
{
    AddStrips();
    struct Case {
        const char* name;
        DWORD divider;
        std::vector<LONG> refreshed;  // of the counts 1 to 12
    };
    // The cases from 500 to 0x7FFFFFFF fit one rule: a count is skipped when it is a multiple of
    // the divider less 499. 500 gives 1 and skips all counts, 501 gives 2 and leaves the odd ones,
    // 503 gives 4. For 0x7FFFFFFF the number is so large that 0 is the only multiple within reach.
    const Case cases[] = {
        {"0: every refresh", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"1: odd counts", 1, {1, 3, 5, 7, 9, 11}},
        {"2: even counts", 2, {2, 4, 6, 8, 10, 12}},
        {"3: every refresh", 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"499: every refresh", 499, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"500: none", 500, {}},
        {"501: as 1", 501, {1, 3, 5, 7, 9, 11}},
        {"503: skips multiples of 4", 503, {1, 2, 3, 5, 6, 7, 9, 10, 11}},
        {"0x7FFFFFFF: skips count 0 only", 0x7FFFFFFF, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"0x80000000: every refresh", 0x80000000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMixParamFloat& param = Make<CMixParamFloat>(impl, FaderMsg(), nullptr, nullptr, 0, nullptr, 0);
        // Set before the binding, so the divider already applies when the first refresh arrives.
        param.SetRefreshDivider(c.divider);
        param.BindParam(kTracks, 0, kVolume, 0);
        // Takes the pending request out of the way. A parameter still waiting for its answer would
        // skip the ordinary refreshes in the loop whatever its divider.
        surface->RefreshSurface(0, param.GetCookie());  // answered at count 0
        std::vector<LONG> refreshed;
        for (LONG count = 1; count <= 12; ++count) {
            // Ties the loop variable to the parameter's own counter; if the two drifted apart, the
            // collected counts would mean nothing.
            ASSERT_EQ(count, param.GetRefreshCount());
            host.ClearCalls();
            surface->RefreshSurface(1, 0);
            // A read of the volume is the sign that the refresh was taken. The calls were cleared
            // just before, so it belongs to this count.
            if (ReadsOf(kVolume) != 0)
                refreshed.push_back(count);
        }
        EXPECT_EQ(c.refreshed, refreshed);
        // A fader left over from this case would read the volume too and spoil the next case's
        // counts.
        DropAll();
    }
}

TEST_F(MixParamBindingTest, AnsweredRequestOnASkippedCountReadsAtTheNextTakenRefresh)
{
    AddStrips();
    CMixParamFloat& param = Make<CMixParamFloat>(impl, FaderMsg(), nullptr, nullptr, 0, nullptr, 0);
    param.SetRefreshDivider(2);
    param.BindParam(kTracks, 0, kVolume, 0);
    surface->RefreshSurface(1, 0);  // count 0: pending, skipped
    host.ClearCalls();
    // The answer ends the pending state even though the divider skips this count. If it were
    // dropped together with the refresh, the parameter would stay pending and also miss count 2.
    surface->RefreshSurface(1, param.GetCookie());  // count 1: the answer, on an odd count
    EXPECT_EQ(0, ReadsOf(kVolume));
    EXPECT_FALSE(param.IsPending());
    surface->RefreshSurface(1, 0);  // count 2
    EXPECT_EQ(1, ReadsOf(kVolume));
}

TEST_F(MixParamBindingTest, DisabledParameterTakesNoRefreshAndEnablingAsksForOne)
{
    AddStrips();
    CMixParamFloat& param = Make<CMixParamFloat>(impl, FaderMsg(), nullptr, nullptr, 0, nullptr, 0);
    param.BindParam(kTracks, 0, kVolume, 0);
    surface->RefreshSurface(0, param.GetCookie());
    EXPECT_EQ(S_OK, param.SetEnabled(FALSE));
    host.ClearCalls();
    surface->RefreshSurface(1, 0);
    EXPECT_EQ(0, ReadsOf(kVolume));
    // Repeats the value already set, to show that only a real change from disabled to enabled
    // requests a refresh.
    EXPECT_EQ(S_OK, param.SetEnabled(FALSE));
    EXPECT_TRUE(RequestedCookies().empty()) << "the same value changes nothing";
    EXPECT_EQ(S_OK, param.SetEnabled(TRUE));
    EXPECT_EQ(std::vector<DWORD>{param.GetCookie()}, RequestedCookies());
    // Enabling left a request pending, so the refresh has to carry the cookie; an ordinary one
    // would be skipped.
    surface->RefreshSurface(1, param.GetCookie());
    EXPECT_EQ(1, ReadsOf(kVolume));
}

TEST_F(MixParamBindingTest, ValueTextAndLabel)
{
    AddStrips();
    const fakehost::MixerKey key{kTracks, 0, kVolume, 0};
    const std::string long70(70, 'x');
    // The value text \"-6.0 dB\" has 7 characters, and 7 plus 56 makes 63, the longest text that
    // is shown. The label is cut at the same length, from 70 characters to 63.
    const std::string hashes(56, '#');
    struct Case {
        const char* name;
        std::function<void(CBaseMixParam&)> setup;
        // An empty list means that nothing is sent to that display, which is not the same as
        // sending an empty text or \"n/a\".
        std::vector<std::string> valueTexts, labels;
    };
    const Case cases[] = {
        {"the host's text and name", nullptr, {"-6.0 dB"}, {"Volume"}},
        {"no text and no name",
         [&](CBaseMixParam&) {
             host.paramTexts.clear();
             host.paramNames.clear();
         },
         {"n/a"},
         {"n/a"}},
        {"the host refuses the text",
         [&](CBaseMixParam&) { host.callResults["GetParamText"] = E_FAIL; },
         {"n/a"},
         {"Volume"}},
        {"custom label", [](CBaseMixParam& p) { EXPECT_EQ(S_OK, p.SetLabel("Level")); }, {"-6.0 dB"}, {"Level"}},
        {"an empty custom label gives the host's name back",
         [](CBaseMixParam& p) {
             p.SetLabel("Level");
             // An empty label is no error: S_FALSE reports that no custom label is set now, and
             // the display goes back to the host's name.
             EXPECT_EQ(S_FALSE, p.SetLabel(""));
         },
         {"-6.0 dB"},
         {"Volume"}},
        {"custom label of 70 characters",
         [&](CBaseMixParam& p) { p.SetLabel(long70.c_str()); },
         {"-6.0 dB"},
         {std::string(63, 'x')}},
        {"name of 70 characters filling the host's buffer",
         [&](CBaseMixParam&) {
             host.paramNames[key] = long70;
             host.textForm = fakehost::FakeHost::TextForm::FillsBuffer;
         },
         {"-6.0 dB" + hashes},
         {std::string(63, 'x')}},
        {"unterminated texts",
         [&](CBaseMixParam&) { host.textForm = fakehost::FakeHost::TextForm::Unterminated; },
         {"-6.0 dB"},
         {"Volume"}},
        {"value text switched off", [](CBaseMixParam& p) { p.ShowValueText(FALSE); }, {}, {"Volume"}},
        {"label switched off", [](CBaseMixParam& p) { p.ShowLabel(FALSE); }, {"-6.0 dB"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setups change the host's texts, text form and call results, so all of them are put
        // back before each case.
        host.paramTexts[key] = "-6.0 dB";
        host.paramNames[key] = "Volume";
        host.textForm = fakehost::FakeHost::TextForm::Terminated;
        host.callResults.clear();
        CBaseMixParam& param = BoundParam({kTracks, 0, kVolume, 0});
        param.SetValueTextMsg(TextMsg(kValueTextTag));
        param.SetLabelMsg(TextMsg(kLabelTag));
        if (c.setup)
            c.setup(param);
        // Setups such as SetLabel may already update a display. Clearing here leaves only what
        // UpdateDisplays sends.
        host.ClearCalls();
        EXPECT_EQ(S_OK, param.UpdateDisplays(0.5f));
        EXPECT_EQ(c.valueTexts, Texts(kValueTextTag));
        EXPECT_EQ(c.labels, Texts(kLabelTag));
        for (const fakehost::Call& call : Calls("GetParamText"))
            EXPECT_EQ(0.5f, call.value) << "the text of the value shown";
    }
}

TEST_F(MixParamBindingTest, ShowUnavailableShowsNaOnTheDisplaysShown)
{
    AddStrips();
    for (BOOL showValueText : {TRUE, FALSE}) {
        SCOPED_TRACE(showValueText ? "both shown" : "value text switched off");
        // The host has a text and a name for this parameter, so \"n/a\" on the displays comes from
        // ShowUnavailable and not from a missing name.
        CBaseMixParam& param = BoundParam({kTracks, 0, kVolume, 0});
        param.SetValueTextMsg(TextMsg(kValueTextTag));
        param.SetLabelMsg(TextMsg(kLabelTag));
        param.ShowValueText(showValueText);
        EXPECT_EQ(S_OK, param.ShowUnavailable());
        EXPECT_EQ(showValueText ? std::vector<std::string>{"n/a"} : std::vector<std::string>{}, Texts(kValueTextTag));
        EXPECT_EQ(std::vector<std::string>{"n/a"}, Texts(kLabelTag));
        EXPECT_TRUE(Calls("GetParamText").empty());
        host.ClearCalls();
    }
}
