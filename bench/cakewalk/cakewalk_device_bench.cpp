// Figures of the real Glidedeck device surface's busy paths: CGDSurface
// through the real CControlSurface COM object, with the fake host, the device
// classes and the glue linked as the DLL links them. The paths are those of
// tests/support/device_paths: fader moves, encoder detents and button
// presses, with the timer's ticks and the host's answers to the refresh
// requests they bring, and host refreshes, steady or with every value of the
// strip changed. Time passes on the manual clock, as the paths say (fader
// reports a millisecond apart, presses 50 ms apart), so the timer runs in the
// loop and the figures leave out the system's own timer calls. The fake host
// keeps no record while a path is timed: it counts the calls that the path
// must make. What it and the clock still do for themselves is timed with the
// surface but not counted as its allocations. Each figure is the median and
// range of several batches, with the heap allocations per operation of all
// of them; each is checked for what it must have done (the host calls of its
// path), and a failed check ends the program with 1.
//
// Usage: cakewalk_device_bench [--batches B] [--inputs I]
// I sizes the batches: I / 10 rounds of each input path, I / 100 of each
// refresh path (default 100000).
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <optional>
#include <string>

#include "Batches.h"
#include "BenchRun.h"
#include "ComObject.h"
#include "DevicePaths.h"
#include "FakeHost.h"
#include "host/HostNotifyListener.h"
#include "ManualClock.h"
#include "surface/ControlSurface.h"

namespace {

const long long kInputRoundsPerInput = 10;
const long long kRefreshRoundsPerInput = 100;

// The host's console: 20 tracks, 4 buses and the mains.
const DWORD kTracks = 0, kBuses = 4, kMains = 5;
const DWORD kTrackCount = 20, kBusCount = 4, kMainsCount = 1;

long long AtLeastOne(long long n) { return n < 1 ? 1 : n; }

// A connected device surface as the host holds it, on its own manual clock.
class DeviceSession {
public:
    DeviceSession()
    {
        m_host.AddStrips(kTracks, kTrackCount);
        m_host.AddStrips(kBuses, kBusCount);
        m_host.AddStrips(kMains, kMainsCount);
        devicepaths::SetUpHost(m_host);
        Check(com::CreateInstance<CControlSurface>(nullptr, IID_IControlSurface, reinterpret_cast<void**>(&m_surface))
                  == S_OK,
              "the surface is created");
        m_connected = m_surface != nullptr && m_surface->Connect(&m_host, nullptr) == S_OK;
        Check(m_connected, "the surface connects");
        if (!m_connected)
            return;
        m_drive.emplace(m_surface, m_host, m_clock);
        m_drive->AnswerRequests();
        // The refreshes that follow the connection show what it set up.
        for (int refresh = 0; refresh < 2; ++refresh)
            m_surface->RefreshSurface(CHostNotifyListener::kMixerMask, 0);
        m_drive->AnswerRequests();
        Forget();
    }
    ~DeviceSession()
    {
        if (m_surface == nullptr)
            return;
        m_surface->Disconnect();
        m_surface->Release();
    }
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    bool Connected() const { return m_connected; }
    devicepaths::HostDrive& Drive() { return *m_drive; }
    // Forgets what the host and the clock recorded, so that a long run does
    // not grow them.
    void Forget()
    {
        m_host.ClearCalls();
        m_clock.ClearTimerCalls();
    }

private:
    CManualClock m_clock;  // before the surface, so its timer runs on it
    fakehost::FakeHost m_host;
    IControlSurface* m_surface = nullptr;
    bool m_connected = false;
    std::optional<devicepaths::HostDrive> m_drive;  // once connected
};

// Batches of rounds of one path on a surface of its own; the figure is per
// operation of the path (a fader move, a detent, a press, a refresh).
void MeasurePath(const BenchOptions& options, const devicepaths::Path& path, long long rounds)
{
    DeviceSession session;
    if (!session.Connected())
        return;
    devicepaths::HostDrive& drive = session.Drive();
    drive.CountCallsOf(path);
    bool madeTheCalls = true;
    int round = 0;
    const Figure figure = MeasureBatches(options.batches, rounds * path.operationsPerRound, [&](Stopwatch& stopwatch) {
        stopwatch.Start();
        for (long long i = 0; i < rounds; ++i)
            drive.Round(path, round++);
        stopwatch.Stop();
        for (const devicepaths::ExpectedCall& expected : path.expected)
            madeTheCalls = drive.Holds(expected, static_cast<int>(rounds)) && madeTheCalls;
        session.Forget();
    });
    PrintFigure(path.name, Unit::kMicroseconds, figure);
    Check(madeTheCalls, std::string(path.name) + ": every round made its host calls");
}

}  // namespace

int main(int argc, char** argv)
{
    BenchOptions options;
    if (!ParseBenchOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: cakewalk_device_bench [--batches B] [--inputs I]\n");
        return 2;
    }
    const long long inputRounds = AtLeastOne(options.inputs / kInputRoundsPerInput);
    const long long refreshRounds = AtLeastOne(options.inputs / kRefreshRoundsPerInput);
    std::printf("Glidedeck device surface through IControlSurface, %d-bit; median and range of %d batches\n",
                static_cast<int>(sizeof(void*) * 8), options.batches);
    std::printf("batch: %lld rounds of each input path, %lld of each refresh path (two refreshes a round)\n",
                inputRounds, refreshRounds);

    PrintHeading("surface input through MidiInShortMsg, per operation");
    for (const devicepaths::Path& path : devicepaths::InputPaths())
        MeasurePath(options, path, inputRounds);
    PrintHeading("host refresh through RefreshSurface, per refresh");
    for (const devicepaths::Path& path : devicepaths::RefreshPaths())
        MeasurePath(options, path, refreshRounds);
    return CheckResult();
}
