// The transport status polled on the host's transport refreshes: its
// priority, the listener told of changes, and the device's LEDs told of every
// poll.
#include "ManualClock.h"
#include "transport/TransportListener.h"
#include "TransportTestSupport.h"

namespace {

using Strings = std::vector<std::string>;

// Drives the transport's status poll through RefreshSurface and checks it at both receivers. Each
// test sets the fake host's play and record flags, refreshes with flags that hold or lack the
// transport's bit, then reads what the poll left behind: statuses pushed to an attached listener's
// told, and device calls kept as text, which LedStates turns back into numbers. Host calls and
// device calls are cleared just before the poll under test, because button presses and connecting
// leave calls of their own.
class RecordingTransportListener final : public CTransportListener {
public:
    explicit RecordingTransportListener(CControlSurface* surface) : CTransportListener(surface) {}
    void OnTransportState(DWORD status) override { told.push_back(status); }
    std::vector<DWORD> told;
};

// The bit of the refresh flags that the transport answers to. Flags of 2 | 1 = 3 still poll, while
// 1 | 4 = 5 do not.
const DWORD kTransportRefresh = 2;

class TransportStatusTest : public TransportFixture {
protected:
    void SetUp() override
    {
        // The base connects the surface first. Resetting afterwards drops whatever the device
        // recorded until then, so LedStates starts from nothing.
        TransportFixture::SetUp();
        TestDeviceState().Reset();
    }

    // The statuses the device was asked to show, in order.
    std::vector<DWORD> LedStates()
    {
        std::vector<DWORD> shown;
        const std::string prefix = "SetTransportLedState ";
        for (const std::string& call : TestDeviceState().Calls()) {
            // Other device calls are skipped. What follows the prefix, trailing space included,
            // must be a number, since std::stoul throws otherwise.
            if (call.compare(0, prefix.size(), prefix) == 0)
                shown.push_back(std::stoul(call.substr(prefix.size())));
        }
        return shown;
    }

    // Only the result of the read fails. The value given to SetFlag stays, so a flag can be TRUE
    // on the host and still have to count as off.
    void FailFlagRead(DWORD flag)
    {
        std::lock_guard<std::mutex> guard(host.lock);
        host.getTransportFlagResults[flag] = E_FAIL;
    }

    CManualClock clock;  // keeps winds from stepping on their own
};

}  // namespace

TEST_F(TransportStatusTest, RecordingBeforePlayingBeforeWindingBeforeStopped)
{
    CMidiMsg* forward = Button(kForwardButton);
    CMidiMsg* rewind = Button(kRewindButton);
    AddWind(forward, FALSE);
    AddWind(rewind, TRUE);
    enum Wind { kNoWind, kBack, kForward, kWindReleased };
    enum FailingReads { kNoFailure, kRecordFails, kBothFail };
    struct Case {
        const char* name;
        BOOL record, play;
        Wind wind;
        FailingReads failing;
        DWORD status;
    };
    // Rows that set several things at once fix the priority: record and play together give
    // recording, and play during a held rewind gives playing. In the two failing rows both flags
    // are TRUE, so the status can only come from ignoring the failed reads.
    const Case cases[] = {
        {"stopped", FALSE, FALSE, kNoWind, kNoFailure, CTransport::kStopped},
        {"recording", TRUE, FALSE, kNoWind, kNoFailure, CTransport::kRecording},
        {"recording while playing", TRUE, TRUE, kNoWind, kNoFailure, CTransport::kRecording},
        {"playing", FALSE, TRUE, kNoWind, kNoFailure, CTransport::kPlaying},
        {"playing while winding", FALSE, TRUE, kBack, kNoFailure, CTransport::kPlaying},
        {"winding back", FALSE, FALSE, kBack, kNoFailure, CTransport::kWindingBack},
        {"winding forward", FALSE, FALSE, kForward, kNoFailure, CTransport::kWindingForward},
        {"wind released", FALSE, FALSE, kWindReleased, kNoFailure, CTransport::kStopped},
        {"a failed record read counts as off", TRUE, TRUE, kNoWind, kRecordFails, CTransport::kPlaying},
        {"failed reads count as off", TRUE, TRUE, kForward, kBothFail, CTransport::kWindingForward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Failures left by the row before are dropped. The block ends here because SetFlag
            // takes the same lock, and a std::mutex must not be locked twice by one thread.
            std::lock_guard<std::mutex> guard(host.lock);
            host.getTransportFlagResults.clear();
        }
        SetFlag(3, c.record);
        SetFlag(1, c.play);
        if (c.failing != kNoFailure)
            FailFlagRead(3);
        if (c.failing == kBothFail)
            FailFlagRead(1);
        // A wind held in one row is still held in the next, so rows without a wind must stop it
        // explicitly. The last case presses and then releases, to show that an ended wind leaves
        // no trace in the status.
        switch (c.wind) {
        case kNoWind: transport->StopRepeat(); break;
        case kBack: Send(kRewindButton, kPressed); break;
        case kForward: Send(kForwardButton, kPressed); break;
        case kWindReleased:
            Send(kForwardButton, kPressed);
            Send(kForwardButton, kReleased);
            break;
        }
        // A press steps the host's time, which is itself a host call. Clearing after the presses
        // leaves only the flag reads of the poll to compare.
        host.ClearCalls();
        TestDeviceState().Reset();
        ASSERT_EQ(S_OK, surface->RefreshSurface(kTransportRefresh, 0));
        // The play flag is read only when the record flag is not set.
        const Strings flagsRead = c.status == CTransport::kRecording
                                      ? Strings{"GetTransportFlag(3)"}
                                      : Strings{"GetTransportFlag(3)", "GetTransportFlag(1)"};
        EXPECT_EQ(flagsRead, HostCallTexts());
        EXPECT_EQ(std::vector<DWORD>{c.status}, LedStates());
    }
}

TEST_F(TransportStatusTest, TheListenerHearsChangesAndTheDeviceEveryPoll)
{
    RecordingTransportListener listener(impl);
    ASSERT_EQ(S_OK, listener.Attach());
    EXPECT_EQ(&listener, transport->GetListener());
    // Five of the six refreshes poll, so the device is told five times. The listener is told three
    // times: at the first poll, when play goes on, and when it goes off. The fifth entry already
    // turns play off, but without the transport's bit this is noticed only at the sixth.
    const struct {
        BOOL play;
        DWORD flags;
    } polls[] = {
        {FALSE, kTransportRefresh},
        {FALSE, kTransportRefresh},
        {TRUE, kTransportRefresh | 1},
        {TRUE, kTransportRefresh},
        {FALSE, 1 | 4},  // no poll: the transport's bit is not set
        {FALSE, kTransportRefresh},
    };
    for (const auto& poll : polls) {
        SetFlag(1, poll.play);
        ASSERT_EQ(S_OK, surface->RefreshSurface(poll.flags, 0));
    }
    EXPECT_EQ((std::vector<DWORD>{CTransport::kStopped, CTransport::kPlaying, CTransport::kStopped}), listener.told)
        << "the first poll differs from not polled yet; then only changes";
    EXPECT_EQ((std::vector<DWORD>{CTransport::kStopped, CTransport::kStopped, CTransport::kPlaying,
                                  CTransport::kPlaying, CTransport::kStopped}),
              LedStates());
}

TEST_F(TransportStatusTest, NoPollWithoutTheTransportsBitOrTheHostsTransport)
{
    host.ClearCalls();
    // 5 has no bit 2, so the call answers S_FALSE before it reads a flag from the host.
    EXPECT_EQ(S_FALSE, transport->RefreshFromHost(1 | 4, 0));
    EXPECT_TRUE(host.Calls().empty());
    surface->Disconnect();
    // Reset after disconnecting, so that calls made by the disconnect itself cannot be taken for a
    // poll's.
    TestDeviceState().Reset();
    EXPECT_EQ(E_UNEXPECTED, transport->RefreshFromHost(kTransportRefresh, 0));
    EXPECT_TRUE(LedStates().empty());
}

TEST_F(TransportStatusTest, ATransportHasOneListenerAndOnlyItsOwnDestructionClearsIt)
{
    RecordingTransportListener first(impl);
    ASSERT_EQ(S_OK, first.Attach());
    {
        // The inner scope destroys second while first holds the slot. Its destructor must compare
        // before clearing, or first would be lost.
        RecordingTransportListener second(impl);
        EXPECT_EQ(E_UNEXPECTED, second.Attach());
        EXPECT_EQ(&first, transport->GetListener());
    }
    EXPECT_EQ(&first, transport->GetListener()) << "a listener that never attached leaves the slot alone";
    EXPECT_EQ(E_UNEXPECTED, first.Attach()) << "attached already";

    auto third = std::make_unique<RecordingTransportListener>(impl);
    // SetListener replaces first without asking, unlike Attach. Third then owns the slot, so its
    // destruction empties it and a fourth can attach.
    transport->SetListener(third.get());
    third.reset();
    EXPECT_EQ(nullptr, transport->GetListener());
    RecordingTransportListener fourth(impl);
    EXPECT_EQ(S_OK, fourth.Attach());
}

TEST(TransportListenerTest, AListenerWithoutATransportCannotAttach)
{
    // Without a surface there is no transport to reach, so Attach has to fail rather than follow
    // the null pointer.
    class Listener final : public CTransportListener {
    public:
        Listener() : CTransportListener(nullptr) {}
        void OnTransportState(DWORD) override {}
    } listener;
    EXPECT_EQ(E_UNEXPECTED, listener.Attach());
}
