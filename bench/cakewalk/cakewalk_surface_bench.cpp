// Figures of the Cakewalk plug-in's busy paths, driven through the COM
// interface of the real CControlSurface with the fake host and the benchmark
// device (BenchDevice.h): short MIDI input, rebinding a message, connecting,
// host refreshes, and saving and loading the state stream. Each figure is the
// median and range of several batches; the cost of one virtual call, measured
// in the same run, is the floor.
//
// Usage: cakewalk_surface_bench [--batches B] [--inputs I]
// I is the number of short messages in one batch (default 100000); the other
// figures' batches are sized from it. Every figure is checked for what it
// must have done (who heard what), and a failed check ends the program with 1.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Batches.h"
#include "BenchRun.h"
#include "BenchDevice.h"
#include "ComObject.h"
#include "common/CritSec.h"
#include "FakeHost.h"
#include "host/HostNotifyListener.h"
#include "midi/MidiControllers.h"
#include "midi/MidiStatus.h"
#include "surface/ControlSurface.h"
#include "VirtualCallProbe.h"

namespace {

// Operations in one batch of each figure, from the number of inputs.
struct BatchSizes {
    // Costlier operations get fewer repetitions: 100,000 inputs give 25,000 NRPN sequences, 200
    // rebinding passes, 5 connects, 10,000 refreshes and 100 stream passes. An NRPN sequence is
    // four messages, hence the division by 4, which keeps the number of messages in a batch the
    // same.
    explicit BatchSizes(long long shortMessages)
        : inputs(shortMessages),
          nrpnSequences(AtLeastOne(shortMessages / 4)),
          rebindings(AtLeastOne(shortMessages / 500)),
          connects(AtLeastOne(shortMessages / 20000)),
          refreshes(AtLeastOne(shortMessages / 10)),
          streamPasses(AtLeastOne(shortMessages / 1000))
    {
    }
    // Small inputs would round down to no operations, as 1,000 / 20,000 does for connects, and
    // MeasureBatches divides by the number of operations.
    static long long AtLeastOne(long long n) { return n < 1 ? 1 : n; }

    long long inputs;
    long long nrpnSequences;
    long long rebindings;
    long long connects;
    long long refreshes;
    long long streamPasses;
};

// Even the smallest count exceeds the six fixed messages, so these devices carry 18, 194 and 994
// fillers.
const int kMessageCounts[] = {24, 200, 1000};
const int kRefreshListenerCounts[] = {50, 500};
const int kStateCounts[] = {100, 1000};

std::string WithCount(const char* what, const char* name, int count)
{
    return std::string(what) + ", " + name + "=" + std::to_string(count);
}

// ---- Short messages as the host passes them --------------------------------

constexpr DWORD Short(DWORD status, DWORD data1, DWORD data2) { return status | (data1 << 8) | (data2 << 16); }
// Keeps a data byte within 0 to 127 while the loop index grows, so successive messages carry
// changing values.
DWORD Low7(long long i) { return static_cast<DWORD>(i) & 0x7F; }
// The upper half of a 14-bit value whose lower half is Low7: index 300 splits into 2 and 44, as 2
// * 128 + 44 = 300.
DWORD High7(long long i) { return (static_cast<DWORD>(i) >> 7) & 0x7F; }

// ---- A surface as the host holds it ------------------------------------------

class BenchSurface {
public:
    explicit BenchSurface(const BenchDeviceSpec& spec)
    {
        // Must come before the creation, since CreateSurfaceImp reads the spec from the global
        // that this sets.
        SetNextDeviceSpec(spec);
        // A failed creation is recorded and the run goes on; Connect and the destructor both test
        // for a null surface.
        Check(com::CreateInstance<CControlSurface>(nullptr, IID_IControlSurface, reinterpret_cast<void**>(&m_surface))
                  == S_OK,
              "the surface is created");
    }
    // Disconnects even if Connect failed or was never called. The fake host is a member, so it
    // still exists while this body runs and the surface can call it until it is released.
    ~BenchSurface()
    {
        if (m_surface == nullptr)
            return;
        m_surface->Disconnect();
        m_surface->Release();
    }
    BenchSurface(const BenchSurface&) = delete;
    BenchSurface& operator=(const BenchSurface&) = delete;

    // Reports a failure itself, so callers only have to skip their measurement.
    bool Connect()
    {
        const bool connected = m_surface != nullptr && m_surface->Connect(&m_host, nullptr) == S_OK;
        Check(connected, "the surface connects");
        return connected;
    }

    IControlSurface* Com() const { return m_surface; }
    // Neither cast is checked at run time. They hold because the constructor creates a
    // CControlSurface and this program's CreateSurfaceImp makes a BenchDevice. Call it only once
    // the surface exists, as the measurements do after a successful Connect.
    BenchDevice& Device() const
    {
        return *static_cast<BenchDevice*>(static_cast<CControlSurface*>(m_surface)->GetSurfaceImp());
    }

private:
    fakehost::FakeHost m_host;
    IControlSurface* m_surface = nullptr;
};

// The operation is a template parameter, so the loop calls it directly and std::function is
// crossed only once a batch. The index restarts at 0 in each batch, so the batches send the same
// values; the loop's own cost is part of the figure.
template <class Operation>
Figure TimeLoop(int batches, long long operations, Operation operation)
{
    return MeasureBatches(batches, operations, [&](Stopwatch& stopwatch) {
        stopwatch.Start();
        for (long long i = 0; i < operations; ++i)
            operation(i);
        stopwatch.Stop();
    });
}

// ---- The floor ---------------------------------------------------------------

// A virtual call, and taking and leaving a critical section (the framework
// takes one or two per pass of an input), to read the other figures against.
void MeasureFloor(const BenchOptions& options, const BatchSizes& sizes)
{
    const std::unique_ptr<VirtualCallProbe> probe(NewVirtualCallProbe());
    PrintHeading("floor");
    PrintFigure("one virtual call", Unit::kNanoseconds,
                TimeLoop(options.batches, sizes.inputs, [&probe](long long) { probe->Touch(); }));
    // The probe is never reset, so its count covers all batches.
    Check(probe->Touched() == options.batches * sizes.inputs, "the probe was called");
    CCritSec section;
    // The lock lives for one call of the lambda, which makes each operation one entry and one
    // exit. Only this thread uses the section, so the figure contains no waiting.
    PrintFigure("one critical section entered and left", Unit::kNanoseconds,
                TimeLoop(options.batches, sizes.inputs, [&section](long long) { CCritSecLock lock(section); }));
}

// ---- Short input ---------------------------------------------------------------

void MeasureShortInput(const BenchOptions& options, const BatchSizes& sizes, int messages)
{
    // Without refresh listeners or states, only the number of messages varies between the rows.
    // The five figures below share this surface, and each check looks at a role that only its own
    // figure feeds.
    BenchSurface surface({messages, 0, 0});
    if (!surface.Connect())
        return;
    IControlSurface* com = surface.Com();
    const BenchDevice& device = surface.Device();
    // Listener counts run on from batch to batch, so the checks compare with the total of all
    // batches.
    const long long inputs = options.batches * sizes.inputs;

    PrintFigure(WithCount("controller", "N", messages), Unit::kNanoseconds,
                TimeLoop(options.batches, sizes.inputs, [com](long long i) {
                    com->MidiInShortMsg(Short(kControlChangeStatus, kControllerNumber, Low7(i)));
                }));
    Check(device.HeardBy(Role::kController) == inputs, "every controller message was heard");

    // Low7 starts at 0 and returns to it every 128 notes. MIDI reads a note on with velocity 0 as
    // a note off, and the check below requires those to be heard as well.
    PrintFigure(WithCount("note", "N", messages), Unit::kNanoseconds,
                TimeLoop(options.batches, sizes.inputs,
                         [com](long long i) { com->MidiInShortMsg(Short(kNoteOnStatus, kNoteNumber, Low7(i))); }));
    Check(device.HeardBy(Role::kNote) == inputs, "every note was heard");

    // Pitch bend carries its low seven bits first: index 300 sends 44 and then 2.
    PrintFigure(WithCount("pitch bend", "N", messages), Unit::kNanoseconds,
                TimeLoop(options.batches, sizes.inputs,
                         [com](long long i) { com->MidiInShortMsg(Short(kPitchBendStatus, Low7(i), High7(i))); }));
    Check(device.HeardBy(Role::kPitchBend) == inputs, "every pitch bend was heard");

    // Selection MSB and LSB, then data entry MSB and LSB: two completions.
    PrintFigure(WithCount("NRPN sequence (4 messages)", "N", messages), Unit::kNanoseconds,
                TimeLoop(options.batches, sizes.nrpnSequences, [com](long long i) {
                    // NRPN 133 is selected as 1 and 5, since 1 * 128 + 5 = 133.
                    com->MidiInShortMsg(Short(kControlChangeStatus, kNrpnNumberMsb, kNrpnNumber >> 7));
                    com->MidiInShortMsg(Short(kControlChangeStatus, kNrpnNumberLsb, kNrpnNumber & 0x7F));
                    com->MidiInShortMsg(Short(kControlChangeStatus, kDataEntryMsb, High7(i)));
                    com->MidiInShortMsg(Short(kControlChangeStatus, kDataEntryLsb, Low7(i)));
                }));
    // Each of the two data entry messages must notify the listener, hence the factor 2: the
    // defaults give 2 * 9 * 25,000 = 450,000.
    Check(device.HeardBy(Role::kNrpn) == 2 * options.batches * sizes.nrpnSequences, "every NRPN value was heard");

    // The device has already heard the earlier figures' input, so only the difference counts. The
    // total includes the fillers, so a match by any message would show.
    const long long heardBefore = device.TotalHeard();
    PrintFigure(WithCount("unmatched controller", "N", messages), Unit::kNanoseconds,
                TimeLoop(options.batches, sizes.inputs, [com](long long i) {
                    // The low four bits of a status byte are its channel, so the OR turns B0 into
                    // B5.
                    com->MidiInShortMsg(Short(kControlChangeStatus | kUnmatchedChannel, kUnmatchedController, Low7(i)));
                }));
    Check(device.TotalHeard() == heardBefore, "no message heard the unmatched controller");
}

// ---- Rebinding ---------------------------------------------------------------------

// One rebinding is one registration change (unbind or bind) and the input
// after it, so that work put off until the next input is counted too.
void MeasureRebinding(const BenchOptions& options, const BatchSizes& sizes, int messages)
{
    BenchSurface surface({messages, 0, 0});
    if (!surface.Connect())
        return;
    IControlSurface* com = surface.Com();
    BenchDevice& device = surface.Device();
    const long long heardBefore = device.HeardBy(Role::kController);
    bool bound = true;
    // A pass holds two registration changes, each followed by an input, so it counts as two
    // operations: 200 passes make 400.
    const Figure figure = MeasureBatches(options.batches, 2 * sizes.rebindings, [&](Stopwatch& stopwatch) {
        stopwatch.Start();
        for (long long i = 0; i < sizes.rebindings; ++i) {
            // The call stands before the && so that it still runs after an earlier failure. Each
            // pass ends with the message bound again, which the next Unbind needs.
            bound = device.Unbind(Role::kRebound) == S_OK && bound;
            // This goes to controller 7, whose message stays bound throughout, so it must be heard
            // both while controller 8 is unbound and after it is back.
            com->MidiInShortMsg(Short(kControlChangeStatus, kControllerNumber, Low7(i)));
            bound = device.Bind(Role::kRebound) == S_OK && bound;
            com->MidiInShortMsg(Short(kControlChangeStatus, kControllerNumber, Low7(i)));
        }
        stopwatch.Stop();
    });
    PrintFigure(WithCount("rebinding and the next input", "N", messages), Unit::kMicroseconds, figure);
    Check(bound, "every unbind and bind succeeded");
    Check(device.HeardBy(Role::kController) - heardBefore == 2 * options.batches * sizes.rebindings,
          "every input between the rebindings was heard");
    // Controller 8 has received nothing until now, so a count of exactly 1 shows that the last
    // Bind took effect.
    com->MidiInShortMsg(Short(kControlChangeStatus, kReboundController, 1));
    Check(device.HeardBy(Role::kRebound) == 1, "the rebound message hears its input again");
}

void MeasureConnect(const BenchOptions& options, const BatchSizes& sizes, int messages)
{
    const Figure figure = MeasureBatches(options.batches, sizes.connects, [&](Stopwatch& stopwatch) {
        for (long long i = 0; i < sizes.connects; ++i) {
            // Each pass connects a new surface. Its creation, disconnection and release fall
            // outside the stopwatch, which adds up the connect spans alone.
            BenchSurface surface({messages, 0, 0});
            stopwatch.Start();
            surface.Connect();
            stopwatch.Stop();
        }
    });
    PrintFigure(WithCount("connect", "N", messages), Unit::kMicroseconds, figure);
}

// ---- Refresh and the state stream -----------------------------------------------------

void MeasureRefresh(const BenchOptions& options, const BatchSizes& sizes, int listeners)
{
    // The device still declares the six fixed messages, as DeviceLayout never gives fewer, but no
    // fillers.
    BenchSurface surface({0, listeners, 0});
    if (!surface.Connect())
        return;
    IControlSurface* com = surface.Com();
    PrintFigure(WithCount("refresh", "listeners", listeners), Unit::kMicroseconds,
                TimeLoop(options.batches, sizes.refreshes,
                         [com](long long) { com->RefreshSurface(CHostNotifyListener::kMixerMask, 0); }));
    // The comparison is exact, so it would also fail if connecting had already refreshed every
    // listener. The defaults expect 9 * 10,000 = 90,000.
    Check(surface.Device().FewestRefreshes() == options.batches * sizes.refreshes,
          "every refresh reached every listener");
}

// Saves first and loads afterwards from the same memory stream, so the load figure depends on the
// bytes that the last save left there.
void MeasureStateStream(const BenchOptions& options, const BatchSizes& sizes, int states)
{
    BenchSurface surface({0, 0, states});
    if (!surface.Connect())
        return;
    IPersistStream* persist = nullptr;
    IStream* stream = nullptr;
    // If the first call fails, no stream is created; if the second fails, the persistence
    // interface is already held and is released below. TRUE makes the stream free its memory with
    // its last reference.
    if (surface.Com()->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)) != S_OK
        || CreateStreamOnHGlobal(nullptr, TRUE, &stream) != S_OK) {
        Check(false, "a persistence interface and a stream");
        if (persist)
            persist->Release();
        return;
    }
    const LARGE_INTEGER start{};
    bool allSucceeded = true;
    PrintFigure(WithCount("save", "states", states), Unit::kMicroseconds,
                TimeLoop(options.batches, sizes.streamPasses, [&](long long) {
                    // Rewinding makes each save overwrite the one before, so the stream does not
                    // grow from pass to pass. The seek is part of the timed operation.
                    stream->Seek(start, STREAM_SEEK_SET, nullptr);
                    allSucceeded = persist->Save(stream, FALSE) == S_OK && allSucceeded;
                }));
    // Moving by zero from the current position reads that position, which after a rewound save is
    // the length of what it wrote.
    ULARGE_INTEGER end{};
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end);
    // For 100 states the position must be 28 + 8 * 100 = 828.
    const ULONGLONG kHeader = 28, kPair = 8;
    Check(end.QuadPart == kHeader + kPair * static_cast<ULONGLONG>(states), "the stream holds every state");

    PrintFigure(WithCount("load", "states", states), Unit::kMicroseconds,
                TimeLoop(options.batches, sizes.streamPasses, [&](long long) {
                    stream->Seek(start, STREAM_SEEK_SET, nullptr);
                    allSucceeded = persist->Load(stream) == S_OK && allSucceeded;
                }));
    // The flag is not reset between the two figures, so this covers the saves as well as the
    // loads.
    Check(allSucceeded, "every save and load succeeded");
    // Both references are returned before the surface's destructor disconnects it and releases its
    // own.
    stream->Release();
    persist->Release();
}

}  // namespace

int main(int argc, char** argv)
{
    BenchOptions options;
    // A usage error ends with 2, which keeps it apart from the 1 of a failed check.
    if (!ParseBenchOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: cakewalk_surface_bench [--batches B] [--inputs I]\n");
        return 2;
    }
    const BatchSizes sizes(options.inputs);
    std::printf("Cakewalk surface through IControlSurface, %d-bit; median and range of %d batches\n",
                static_cast<int>(sizeof(void*) * 8), options.batches);
    // Rebindings are doubled to match the operations that MeasureRebinding counts, an unbind and a
    // bind in each pass.
    std::printf(
        "batch: %lld short messages, %lld NRPN sequences, %lld rebindings, %lld connects, "
        "%lld refreshes, %lld saves or loads\n",
        sizes.inputs, sizes.nrpnSequences, 2 * sizes.rebindings, sizes.connects, sizes.refreshes, sizes.streamPasses);

    MeasureFloor(options, sizes);
    PrintHeading("short message through MidiInShortMsg");
    for (int messages : kMessageCounts)
        MeasureShortInput(options, sizes, messages);
    PrintHeading("registration (one message) and connect");
    for (int messages : kMessageCounts)
        MeasureRebinding(options, sizes, messages);
    // A loop of its own keeps the connect rows together below the rebinding rows.
    for (int messages : kMessageCounts)
        MeasureConnect(options, sizes, messages);
    PrintHeading("host refresh and state stream");
    for (int listeners : kRefreshListenerCounts)
        MeasureRefresh(options, sizes, listeners);
    for (int states : kStateCounts)
        MeasureStateStream(options, sizes, states);
    // A measurement that cannot connect returns early and the rest still run, so a failure
    // anywhere shows up only here.
    return CheckResult();
}
