/*
 * Holds two tables of scripted rounds, one fed by surface messages and one by host refreshes, and
 * plays them against a control surface while a fake host keeps track of the calls that come back.
 * SetUpHost leaves the names and values that round 0 starts from, Round plays one entry, and Holds
 * compares the calls made with the number of rounds played. Input rounds advance the manual clock
 * after each message, and each full tick also answers the surface's refresh requests; refresh
 * rounds leave the clock alone.
 */
#include "DevicePaths.h"

#include <algorithm>
#include <utility>

#include "HeapCount.h"

namespace devicepaths {
namespace {

// Short messages as the host carries them: status, data 1, data 2.
constexpr DWORD Word(BYTE status, BYTE data1, BYTE data2)
{
    // The status sits in the low byte and the top byte stays zero: Mute pressed, Word(0xA0, 18,
    // 1), gives 0x000112A0.
    return static_cast<DWORD>(status) | static_cast<DWORD>(data1) << 8 | static_cast<DWORD>(data2) << 16;
}
constexpr DWORD Button(BYTE button, BYTE value) { return Word(0xA0, button, value); }
// LEDs share status 0xA0 with the buttons, so direction tells them apart: Button words go into
// MidiInShortMsg, Led words are expected as arguments of SendShortMsg.
constexpr DWORD Led(BYTE led, BYTE value) { return Word(0xA0, led, value); }

// The surface's buttons (by number) that the paths press.
enum : BYTE { kShift = 2, kStop = 5, kPlay = 6, kUndo = 14, kMute = 18, kLeft = 19, kRight = 21 };
enum : BYTE { kShiftLed = 5 };
const BYTE kPressed = 1, kReleased = 0;

// Host strip types, parameter ids and commands, as the host numbers them.
constexpr uint64_t kTracks = 0, kFirstTrack = 0, kSecondTrack = 1;
constexpr DWORD kVolume = 0, kPan = 1, kMuteParam = 2, kSolo = 3, kRecordArm = 5, kZoneSwitch = 7;
constexpr uint64_t kUndoCommand = 41, kPlayFlag = 1;

const DWORD kTickMs = 10;
const DWORD kMixerRefresh = 1;
// The perRound counts in RefreshPaths cover this many refreshes together, so a change here can
// shift them.
const int kRefreshesPerRound = 2;

// Between two presses, and between two detents: apart enough that the
// encoder's steps are single and a reversal is taken.
const DWORD kPressesApartMs = 50;
const DWORD kDetentsApartMs = 60;
// The surface reports a moving fader about once a millisecond.
const DWORD kFaderReportsApartMs = 1;

}  // namespace

const std::vector<Path>& InputPaths()
{
    // Two words make one fader operation: the move's four words give two SetParamValue calls, and
    // 0x40 alternating with 0x50 keeps each pair a change, across rounds too. The expected
    // arguments stop before the value, so any value matches. The table is built on the first call,
    // which allocates, and the reference stays valid afterwards.
    static const std::vector<Path> paths = {
        {"fader move",
         2,
         {Word(0xB0, 0x00, 0x40), Word(0xB0, 0x20, 0x00), Word(0xB0, 0x00, 0x50), Word(0xB0, 0x20, 0x00)},
         kFaderReportsApartMs,
         false,
         {{"SetParamValue", {kTracks, kFirstTrack, kVolume, 0}, 2, false}}},
        {"fader touch and release",
         2,
         {Word(0xB0, 0x0C, 0x00), Word(0xB0, 0x2C, 0x01), Word(0xB0, 0x0C, 0x00), Word(0xB0, 0x2C, 0x00)},
         kPressesApartMs,
         false,
         {{"SetParamTouch", {kTracks, kFirstTrack, kVolume, 0}, 2, false}}},
        {"encoder detent, up and down",
         2,
         {Word(0xE0, 0x00, 0x00), Word(0xE0, 0x00, 0x40)},
         kDetentsApartMs,
         false,
         {{"SetParamValue", {kTracks, kFirstTrack, kPan, 0}, 2, false}}},
        {"button press: Mute",
         1,
         {Button(kMute, kPressed), Button(kMute, kReleased)},
         kPressesApartMs,
         false,
         {{"SetParamValue", {kTracks, kFirstTrack, kMuteParam, 0}, 1, false}}},
        {"button press: Undo",
         1,
         {Button(kUndo, kPressed), Button(kUndo, kReleased)},
         kPressesApartMs,
         false,
         {{"RunCommand", {kUndoCommand}, 1, false}}},
        {"button press: Play, then Stop",
         2,
         {Button(kPlay, kPressed), Button(kPlay, kReleased), Button(kStop, kPressed), Button(kStop, kReleased)},
         kPressesApartMs,
         false,
         {{"SetTransportFlag", {kPlayFlag}, 2, false}}},
        {"button press: Shift twice, the latch on and off",
         2,
         {Button(kShift, kPressed), Button(kShift, kReleased), Button(kShift, kPressed), Button(kShift, kReleased)},
         kPressesApartMs,
         false,
         {{"SendShortMsg", {Led(kShiftLed, 1)}, 1, false}, {"SendShortMsg", {Led(kShiftLed, 0)}, 1, false}}},
        // The strip moves to the second track and back, and shows its name.
        {"button press: Right, then Left",
         2,
         {Button(kRight, kPressed), Button(kRight, kReleased), Button(kLeft, kPressed), Button(kLeft, kReleased)},
         kPressesApartMs,
         false,
         {{"GetStripName", {kTracks, kSecondTrack}, 1, false}}},
    };
    return paths;
}

const std::vector<Path>& RefreshPaths()
{
    // Every value changed: the motor fader's pair and the mute, solo and
    // RecReady LEDs and the zone switch's pair change each round; the name
    // and the encoder's ring go out as long messages.
    const int kShortPerChangedRound = 2 + 3 + 2;
    // A perRound of 0 with atLeast false demands silence: empty args match any call of that name,
    // so a single message fails the steady path. The changed path wants exactly 7 short messages a
    // round.
    static const std::vector<Path> paths = {
        {"steady refresh",
         kRefreshesPerRound,
         {},
         0,
         false,
         {{"GetParamValue", {kTracks, kFirstTrack, kVolume, 0}, 1, true},
          {"SendShortMsg", {}, 0, false},
          {"SendLongMsg", {}, 0, false}}},
        {"refresh, every strip value changed",
         kRefreshesPerRound,
         {},
         0,
         true,
         {{"SendShortMsg", {}, kShortPerChangedRound, false}, {"SendLongMsg", {}, 1, true}}},
    };
    return paths;
}

void SetUpHost(fakehost::FakeHost& host)
{
    std::lock_guard<std::mutex> guard(host.lock);
    host.stripNames[{kTracks, kFirstTrack}] = "Lead Vocals";
    host.stripNames[{kTracks, kSecondTrack}] = "Bass";
    host.paramNames[{kTracks, kFirstTrack, kVolume, 0}] = "Volume";
    host.paramTexts[{kTracks, kFirstTrack, kVolume, 0}] = "-3.5 dB";
    host.paramNames[{kTracks, kFirstTrack, kPan, 0}] = "Pan";
    host.paramTexts[{kTracks, kFirstTrack, kPan, 0}] = "12% L";
    // Zero differs from what round 0 of the changing path writes (0.75, 0.8 and 1), so the first
    // round already changes each of them.
    for (DWORD id : {kVolume, kPan, kMuteParam, kSolo, kRecordArm, kZoneSwitch})
        host.paramValues[{kTracks, kFirstTrack, id, 0}] = 0.0f;
}

HostDrive::HostDrive(IControlSurface* surface, fakehost::FakeHost& host, CManualClock& clock)
    : m_surface(surface), m_host(host), m_clock(clock)
{
}

void HostDrive::Round(const Path& path, int round)
{
    for (DWORD word : path.input) {
        m_surface->MidiInShortMsg(word);
        Pass(path.msApart);
    }
    // An input path ends here: its refreshes come through the ticks in Pass, and changeValues has
    // no effect on it.
    if (!path.input.empty())
        return;
    if (path.changeValues)
        ChangeEveryStripValue(round);
    for (int refresh = 0; refresh < kRefreshesPerRound; ++refresh)
        m_surface->RefreshSurface(kMixerRefresh, 0);
    // Requests raised by the two refreshes are answered in the same round, so the calls they cause
    // count towards it and not the next.
    AnswerRequests();
}

void HostDrive::AnswerRequests()
{
    std::vector<DWORD> cookies;
    {
        // The scope closes before the loop below: taking the list is the fake's work, but what the
        // surface allocates while it refreshes must be counted.
        const heapcount::NotCounted hostWork;
        cookies = m_host.TakeRefreshRequests();
    }
    // The list is a local one, so a request made during these refreshes waits for the next
    // AnswerRequests and cannot prolong this loop.
    for (DWORD cookie : cookies)
        m_surface->RefreshSurface(kMixerRefresh, cookie);
    const heapcount::NotCounted hostWork;
    cookies = std::vector<DWORD>();
}

void HostDrive::Pass(DWORD ms)
{
    // The remainder carries over between messages and rounds. Fader reports 1 ms apart add 4 ms a
    // round, so from zero the first tick falls on the second message of the third round; a 50 ms
    // gap gives five ticks at once.
    m_untilTick += ms;
    for (; m_untilTick >= kTickMs; m_untilTick -= kTickMs) {
        // One tick at a time, so that the requests of a tick are answered before the next one
        // runs.
        m_clock.RunTicks(1);
        AnswerRequests();
    }
}

void HostDrive::ChangeEveryStripValue(int round)
{
    // From what the last round (or the set-up) left.
    const heapcount::NotCounted hostWork;
    std::lock_guard<std::mutex> guard(m_host.lock);
    // Parity picks the set of values, so rounds must be numbered consecutively: round 0 writes
    // 0.75 and "Lead Guitar", round 1 writes 0.25 and "Lead Vocals". Two even rounds in a row
    // would change nothing and miss the expected message count.
    const bool first = round % 2 == 0;
    m_host.paramValues[{kTracks, kFirstTrack, kVolume, 0}] = first ? 0.75f : 0.25f;
    m_host.paramValues[{kTracks, kFirstTrack, kPan, 0}] = first ? 0.8f : 0.2f;
    for (DWORD id : {kMuteParam, kSolo, kRecordArm, kZoneSwitch})
        m_host.paramValues[{kTracks, kFirstTrack, id, 0}] = first ? 1.0f : 0.0f;
    m_host.stripNames[{kTracks, kFirstTrack}] = first ? "Lead Guitar" : "Lead Vocals";
}

void HostDrive::CountCallsOf(const Path& path)
{
    const heapcount::NotCounted hostWork;
    std::vector<fakehost::CallPattern> patterns;
    // These are the same names and arguments that Made asks for later, so the path given to Holds
    // has to be the one counted here.
    for (const ExpectedCall& expected : path.expected)
        patterns.push_back({expected.name, expected.args});
    m_host.CountCalls(std::move(patterns));
}

int HostDrive::Made(const ExpectedCall& expected) const
{
    const heapcount::NotCounted hostWork;
    if (m_host.CountsCalls())
        return m_host.Counted(expected.name, expected.args);
    int made = 0;
    // The size test comes first because std::equal would read past the end of a shorter record.
    // Arguments beyond the expected ones are ignored.
    for (const fakehost::Call& call : m_host.CallsNamed(expected.name))
        made += call.args.size() >= expected.args.size()
                && std::equal(expected.args.begin(), expected.args.end(), call.args.begin());
    return made;
}

bool HostDrive::Holds(const ExpectedCall& expected, int rounds) const
{
    const int made = Made(expected);
    // The calls add up since the last clear, so rounds must cover all rounds played since then.
    // Three rounds at 2 a round need exactly 6 calls, or 6 and more with atLeast.
    const int due = rounds * expected.perRound;
    return expected.atLeast ? made >= due : made == due;
}

}  // namespace devicepaths
