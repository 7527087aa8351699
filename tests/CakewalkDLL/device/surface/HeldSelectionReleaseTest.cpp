// A held Left or Right repeats at the refreshes and lights its LED each time;
// its release on the MIDI input thread darkens it. Whatever the refresh does
// meanwhile, the release's A0 LED 00 is the last word for that LED.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "DeviceSurfaceFixture.h"
#include "HeldCall.h"
#include "common/CritSec.h"

using namespace devicetest;

namespace {

// Tells when a thread other than the one that made it takes a reference to
// one of the host's interfaces. Made before that thread starts, destroyed
// after it ended.
class ReferenceTaken {
public:
    ReferenceTaken(fakehost::FakeHost& host, fakehost::Iface which)
        : m_host(host), m_which(which), m_watcher(GetCurrentThreadId())
    {
        m_host.onAddRef = [this](fakehost::Iface taken) { OnAddRef(taken); };
    }
    ~ReferenceTaken() { m_host.onAddRef = nullptr; }
    ReferenceTaken(const ReferenceTaken&) = delete;
    ReferenceTaken& operator=(const ReferenceTaken&) = delete;

    // True once the other thread took one; false when none came in time.
    bool Wait(std::chrono::milliseconds longest)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, longest, [this] { return m_taken; });
    }

private:
    void OnAddRef(fakehost::Iface taken)
    {
        if (taken != m_which || GetCurrentThreadId() == m_watcher)
            return;
        std::lock_guard<std::mutex> lock(m_lock);
        m_taken = true;
        m_changed.notify_all();
    }

    fakehost::FakeHost& m_host;
    const fakehost::Iface m_which;
    const DWORD m_watcher;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_taken = false;
};

class HeldSelectionReleaseTest : public DeviceSurfaceTest {
protected:
    void SetUp() override
    {
        DeviceSurfaceTest::SetUp();
        ConnectQuietly();
        ButtonState().selectedTrack = 5;
        ASSERT_EQ(S_OK, impl->SetBankRange(5, 0));
        Refresh();
    }

    // The values sent on one LED, in order.
    std::vector<BYTE> ValuesOf(BYTE led)
    {
        std::vector<BYTE> values;
        for (DWORD word : host.ShortMsgs())
            if ((word & 0xFFFF) == Led(led, 0))
                values.push_back(static_cast<BYTE>(word >> 16));
        return values;
    }
};

}  // namespace

TEST_F(HeldSelectionReleaseTest, TheReleaseDarkensTheLedLastWhileARepeatSendsIt)
{
    // The button is held past the first delay, so the next refresh repeats
    // it. This thread keeps the MIDI output lock, as a sender between the two
    // words of a pair does, while that refresh runs on a thread of its own:
    // its LED word waits there. Once the refresh has taken the host's MIDI
    // output to send it, or it was kept out before that, the release comes
    // on this thread, whose own sends may pass.
    struct Case {
        const char* name;
        BYTE button;
        BYTE led;
    };
    const Case cases[] = {{"Left", 19, 20}, {"Right", 21, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(c.button);
        Refresh();  // before the first delay: what the press moved is shown, no repeat
        clock.Advance(601);
        host.ClearCalls();
        {
            ReferenceTaken midiOutTaken(host, fakehost::MidiOut);
            std::thread refresher;
            {
                CCritSecLock otherSender(impl->GetMidiOutLock());
                refresher = std::thread([this] { Refresh(); });
                midiOutTaken.Wait(fakehost::HeldCall::kGrace);
                Release(c.button);
            }
            refresher.join();
        }
        const std::vector<BYTE> values = ValuesOf(c.led);
        ASSERT_FALSE(values.empty()) << "the release sent nothing";
        EXPECT_EQ(0, values.back()) << "the LED stays lit: the repeat's word came after the release's";
    }
}
