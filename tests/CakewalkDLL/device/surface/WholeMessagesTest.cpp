// Messages of two words reach the surface whole: an indicator pair (B0 0C
// zone, B0 2C port value) and the fader pair (B0 00 msb, B0 20 lsb), sent by
// different objects on different threads, never have another word or a
// long message between their two.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "DeviceSurfaceFixture.h"
#include "HeldCall.h"
#include "surface/GDSurface.h"

using namespace devicetest;

namespace {

constexpr BYTE kControlChange = 0xB0;
// Undo: button 14, whose press runs host command 41 and lights LED 9 with a
// single word sent straight to the host from the input thread.
constexpr BYTE kUndoButton = 14;
constexpr DWORD kUndoCommand = 41;
// The first and second controller of each pair the surface is sent.
struct PairControllers {
    BYTE first;
    BYTE second;
};
constexpr PairControllers kPairs[] = {{0x0C, 0x2C}, {0x00, 0x20}};

BYTE StatusOf(DWORD word) { return static_cast<BYTE>(word); }
BYTE ControllerOf(DWORD word) { return static_cast<BYTE>(word >> 8); }

// A word as its three bytes: "B0 0C 0A".
std::string Bytes(DWORD word)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", static_cast<unsigned>(word & 0xFF),
                  static_cast<unsigned>(word >> 8 & 0xFF), static_cast<unsigned>(word >> 16 & 0xFF));
    return text;
}

// The controller that must follow the word at once; -1 for a word that
// opens no pair.
int PartnerOf(DWORD word)
{
    if (StatusOf(word) != kControlChange)
        return -1;
    for (const PairControllers& pair : kPairs)
        if (ControllerOf(word) == pair.first)
            return pair.second;
    return -1;
}

bool ClosesAPair(DWORD word)
{
    if (StatusOf(word) != kControlChange)
        return false;
    for (const PairControllers& pair : kPairs)
        if (ControllerOf(word) == pair.second)
            return true;
    return false;
}

bool IsShortSend(const fakehost::Call& call) { return call.name == "SendShortMsg"; }
bool IsLongSend(const fakehost::Call& call) { return call.name == "SendLongMsg"; }

// A short send as its three bytes; any long send as "a long message".
std::string Describe(const fakehost::Call& send)
{
    return IsShortSend(send) ? Bytes(static_cast<DWORD>(send.args[0])) : "a long message";
}

// The controller that must follow the send at once; -1 for a long send and
// for a word that opens no pair.
int PartnerOf(const fakehost::Call& send)
{
    return IsShortSend(send) ? PartnerOf(static_cast<DWORD>(send.args[0])) : -1;
}

bool ClosesAPair(const fakehost::Call& send)
{
    return IsShortSend(send) && ClosesAPair(static_cast<DWORD>(send.args[0]));
}

// Fails the test at the first pair that does not arrive whole: its second
// word must be the very next send, short or long.
void ExpectOnlyWholePairs(const std::vector<fakehost::Call>& sends)
{
    for (size_t i = 0; i < sends.size(); ++i) {
        const int partner = PartnerOf(sends[i]);
        if (partner < 0) {
            ASSERT_FALSE(ClosesAPair(sends[i])) << "send " << i << ": the second word of a pair without its first";
            continue;
        }
        ASSERT_LT(i + 1, sends.size()) << "send " << i << ": the first word of a pair without its second";
        const fakehost::Call& next = sends[i + 1];
        ASSERT_TRUE(IsShortSend(next) && StatusOf(static_cast<DWORD>(next.args[0])) == kControlChange
                    && ControllerOf(static_cast<DWORD>(next.args[0])) == partner)
            << "send " << i << ": " << Describe(sends[i]) << " followed by " << Describe(next);
        ++i;
    }
}

class WholeMessagesTest : public DeviceSurfaceTest {
protected:
    void SetUp() override
    {
        DeviceSurfaceTest::SetUp();
        ConnectQuietly();
    }

    std::vector<fakehost::Call> ShortSends() { return host.CallsNamed("SendShortMsg"); }
    // Short and long sends, in the order the host got them.
    std::vector<fakehost::Call> Sends()
    {
        std::vector<fakehost::Call> sends = host.Calls();
        sends.erase(std::remove_if(sends.begin(), sends.end(),
                                   [](const fakehost::Call& call) { return !IsShortSend(call) && !IsLongSend(call); }),
                    sends.end());
        return sends;
    }

    // Bank step 1 and 8 alternate: the choice LED of zone 10 changes.
    void ToggleBankStep() { State(12)->SetValue(StateValue(12) == 0 ? 1 : 0); }

    // The host answers every refresh request with its cookie, and the
    // requests those answers make, as it does after applying a change; the
    // parameters then follow the ordinary refreshes.
    void AnswerRefreshRequests()
    {
        for (std::vector<DWORD> cookies = host.TakeRefreshRequests(); !cookies.empty();
             cookies = host.TakeRefreshRequests())
            for (DWORD cookie : cookies)
                EXPECT_EQ(S_OK, surface->RefreshSurface(1, cookie));
    }
};

}  // namespace

TEST_F(WholeMessagesTest, APairHeldBetweenItsWordsKeepsEveryOtherSenderOut)
{
    // The sender of a pair is held at the host between its two words while
    // another object sends on this thread: the other waits, and the held
    // pair's second word is the next message the surface gets, short or
    // long (the mode display's text is a long message).
    constexpr DWORD kWholeWord = 0xFFFFFF, kAnyValue = 0xFFFF;
    // What the other sender must send: anything (nothing, when it may find
    // the surface gone), something, or a long message among its sends.
    enum OtherSends { kAnything, kSomething, kALongMessage };
    struct Case {
        const char* name;
        DWORD heldWord;  // the first word of the held pair, as far as heldMask reads it
        DWORD heldMask;
        OtherSends otherSends;
        std::function<void()> prepare;
        std::function<void()> held;   // on a thread of its own
        std::function<void()> other;  // on this thread meanwhile
    };
    const Case cases[] = {
        {"a choice LED against the picker's draw", Word(0xB0, 0x0C, 0x0A), kWholeWord, kSomething,
         [this] { State(12)->SetValue(0); }, [this] { State(12)->SetValue(1); }, [this] { State(3)->SetValue(5); }},
        {"the picker's draw against a choice LED", Word(0xB0, 0x0C, 0x03), kWholeWord, kSomething,
         [this] { State(3)->SetValue(0); }, [this] { State(3)->SetValue(5); }, [this] { ToggleBankStep(); }},
        {"a strip's zone switch LED against a query's draw", Word(0xB0, 0x0C, 0x00), kWholeWord, kSomething,
         [this] {
             AnswerRefreshRequests();
             host.paramValues[{0, 0, 7, 0}] = 1.0f;
         },
         [this] {
             Refresh();
             Refresh();
         },
         [this] { State(19)->SetValue(1); }},
        {"the fader's position against a choice LED", Word(0xB0, 0x00, 0x00), kAnyValue, kSomething,
         [this] {
             host.paramValues[{0, 0, 0, 0}] = 0.5f;
         },
         [this] { Refresh(); }, [this] { ToggleBankStep(); }},
        {"the fader's position against a button's LED sent straight", Word(0xB0, 0x00, 0x00), kAnyValue, kSomething,
         [this] {
             host.paramValues[{0, 0, 0, 0}] = 0.25f;
         },
         [this] { Refresh(); }, [this] { Tap(kUndoButton); }},
        {"a choice LED against the mode display", Word(0xB0, 0x0C, 0x0A), kWholeWord, kALongMessage,
         [this] {
             State(12)->SetValue(0);
             State(16)->SetValue(0);
         },
         [this] { State(12)->SetValue(1); }, [this] { State(16)->SetValue(2); }},
        {"the fader's position against the mode display", Word(0xB0, 0x00, 0x00), kAnyValue, kALongMessage,
         [this] {
             host.paramValues[{0, 0, 0, 0}] = 0.75f;
         },
         [this] { Refresh(); }, [this] { State(16)->SetValue(3); }},
        {"the fader to the bottom at disconnect against a choice LED", Word(0xB0, 0x00, 0x00), kWholeWord, kAnything,
         [] {}, [this] { EXPECT_EQ(S_OK, surface->Disconnect()); }, [this] { ToggleBankStep(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        host.ClearCalls();
        const auto isHeldWord = [&c](const fakehost::Call& call) {
            return call.name == "SendShortMsg" && (static_cast<DWORD>(call.args[0]) & c.heldMask) == c.heldWord;
        };
        {
            fakehost::HeldCall held(host, isHeldWord);
            std::thread sender([&c] { c.held(); });
            const bool wasHeld = held.WaitUntilHeld();
            if (wasHeld)
                c.other();
            held.OtherDone();
            sender.join();
            ASSERT_TRUE(wasHeld) << "the held pair was never sent";
        }

        const std::vector<fakehost::Call> sends = Sends();
        ExpectOnlyWholePairs(sends);
        size_t at = 0;
        while (at < sends.size() && !isHeldWord(sends[at]))
            ++at;
        ASSERT_LT(at + 1, sends.size());
        const DWORD heldThread = sends[at].thread;
        EXPECT_EQ(heldThread, sends[at + 1].thread) << "the held pair's second word came next";
        size_t otherSent = 0, otherLongSent = 0;
        for (size_t i = 0; i < sends.size(); ++i) {
            if (sends[i].thread == heldThread)
                continue;
            ++otherSent;
            otherLongSent += IsLongSend(sends[i]);
            EXPECT_GT(i, at + 1) << "send " << i << ": the other sender did not wait for the held pair";
        }
        if (c.otherSends != kAnything) {
            EXPECT_GT(otherSent, 0u) << "the other sender sent nothing";
        }
        if (c.otherSends == kALongMessage) {
            EXPECT_GT(otherLongSent, 0u) << "the other sender sent no long message";
        }
    }
}

TEST_F(WholeMessagesTest, TwoBusyThreadsSendOnlyWholePairs)
{
    // One thread changes the bank step, whose choice LED is a pair on zone
    // 10, and moves the fader at the host; the other moves the selected
    // track, which the picker lights with eight pairs, and opens and closes
    // a query. Bounded; whatever the timing, no pair may arrive split.
    constexpr int kRounds = 1500;
    host.paramValues[{0, 0, 0, 0}] = 0.0f;
    host.ClearCalls();
    std::thread leds([this] {
        for (int i = 0; i < kRounds; ++i) {
            ToggleBankStep();
            {
                std::lock_guard<std::mutex> lock(host.lock);
                host.paramValues[{0, 0, 0, 0}] = static_cast<float>(i % 10) / 10.0f;
            }
            Refresh();
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        State(3)->SetValue(i % 8);
        if (i % 10 == 0) {
            State(19)->SetValue(1);
            State(19)->SetValue(0);
        }
    }
    leds.join();

    const std::vector<fakehost::Call> sends = ShortSends();
    ASSERT_GT(sends.size(), static_cast<size_t>(kRounds) * 8);
    ExpectOnlyWholePairs(sends);
}

TEST_F(WholeMessagesTest, TheFaderPairEndsTheConnectionWithNothingBetweenOrAfter)
{
    // The host takes its time with one word of the disconnect's fader pair
    // while Undo is pressed and released on another thread: its LED must
    // neither split the pair nor follow it on a surface the host has closed.
    //
    // Every send holds the MIDI output lock across its own host call, which
    // alone keeps the other thread out while the host holds that call. The
    // rows that let go of that one hold for the time the other thread runs
    // show whether the disconnect holds the lock itself, from before its
    // pair until the output is closed. The host holds the word until it has
    // seen Undo's command, however long this thread takes to press it, and
    // then for the grace period in which Undo's LED would come if it could.
    const std::string kFaderDown[] = {"B0 00 00", "B0 20 00"};
    struct Case {
        const std::string& heldWord;
        bool sendsOwnHoldReleased;
    };
    const Case cases[] = {{kFaderDown[0], false}, {kFaderDown[1], false}, {kFaderDown[0], true}, {kFaderDown[1], true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("held at " + c.heldWord + (c.sendsOwnHoldReleased ? ", the send's own hold released" : ""));
        if (!impl->IsConnected())
            ConnectQuietly();
        host.ClearCalls();
        const auto isHeldWord = [&c](const fakehost::Call& call) {
            return call.name == "SendShortMsg" && Bytes(static_cast<DWORD>(call.args[0])) == c.heldWord;
        };
        const auto isUndoCommand = [](const fakehost::Call& call) {
            return call.name == "RunCommand" && call.args == std::vector<uint64_t>{kUndoCommand};
        };
        {
            fakehost::HeldCall held(host, isHeldWord, isUndoCommand);
            const std::function<void(const fakehost::Call&)> holding = host.onCall;
            std::atomic<bool> released{false};
            if (c.sendsOwnHoldReleased)
                host.onCall = [&](const fakehost::Call& call) {
                    if (!isHeldWord(call) || released.exchange(true)) {
                        holding(call);
                        return;
                    }
                    CCritSec& midiOut = impl->GetMidiOutLock();
                    midiOut.Unlock();
                    holding(call);
                    midiOut.Lock();
                };
            std::thread disconnecting([this] { EXPECT_EQ(S_OK, surface->Disconnect()); });
            const bool wasHeld = held.WaitUntilHeld();
            if (wasHeld)
                Tap(kUndoButton);
            held.OtherDone();
            disconnecting.join();
            ASSERT_TRUE(wasHeld) << "the disconnect never sent " << c.heldWord;
            ASSERT_FALSE(held.GaveUp()) << "the host held " << c.heldWord << " for "
                                        << fakehost::HeldCall::kLongest.count() << " s without Undo's command";
        }
        const std::vector<DWORD> commands = Commands();
        EXPECT_NE(commands.end(), std::find(commands.begin(), commands.end(), kUndoCommand))
            << "the press reached the surface while it was connected";

        // Every word from the pair's first on, short or long.
        std::vector<std::string> fromPair;
        for (const fakehost::Call& call : host.Calls()) {
            if (call.name == "SendShortMsg" && Bytes(static_cast<DWORD>(call.args[0])) == kFaderDown[0])
                fromPair.clear();
            if (call.name == "SendShortMsg")
                fromPair.push_back(Bytes(static_cast<DWORD>(call.args[0])));
            else if (call.name == "SendLongMsg")
                fromPair.push_back("a long message");
        }
        EXPECT_EQ((std::vector<std::string>{kFaderDown[0], kFaderDown[1]}), fromPair);
    }
}

TEST_F(WholeMessagesTest, TheOutputIsClosedBeforeTheFaderPairsLockIsGivenUp)
{
    // A sender that takes the MIDI output lock the moment the disconnect
    // gives it up must find the output closed. Under Wine a thread that gives
    // a critical section up takes it back ahead of a thread asleep waiting
    // for it, so this sender does not wait: from the time the host has the
    // pair's second word, it tries for the lock without pause until it has
    // it, then sends. A close made after the lock is given up leaves a gap
    // that such a sender wins in about half the rounds; a close made before
    // leaves none, whatever the timing.
    constexpr int kRounds = 200;
    constexpr DWORD kProbe = Word(0xA0, 0x09, 0x7F);
    // The lock is a critical section and nothing else; the test tries it
    // without waiting, which the lock's own interface does not offer.
    static_assert(std::is_standard_layout<CCritSec>::value && sizeof(CCritSec) == sizeof(CRITICAL_SECTION),
                  "the MIDI output lock is a bare critical section");
    CRITICAL_SECTION* const midiOut = reinterpret_cast<CRITICAL_SECTION*>(&impl->GetMidiOutLock());
    // Tries without pause until `done` holds; false when it did not within
    // the held call's longest hold.
    const auto spinUntil = [](const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + fakehost::HeldCall::kLongest;
        while (!done())
            if (std::chrono::steady_clock::now() >= giveUp)
                return false;
        return true;
    };
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (!impl->IsConnected())
            ConnectQuietly();
        host.ClearCalls();
        std::atomic<bool> pairEnding{false}, trying{false};
        host.onCall = [&](const fakehost::Call& call) {
            if (call.name != "SendShortMsg" || Bytes(static_cast<DWORD>(call.args[0])) != "B0 20 00")
                return;
            pairEnding = true;
            spinUntil([&] { return trying.load(); });
        };
        bool entered = false;
        HRESULT sent = S_FALSE;
        std::thread sender([&] {
            spinUntil([&] { return pairEnding.load(); });
            trying = true;
            entered = spinUntil([&] { return TryEnterCriticalSection(midiOut) != FALSE; });
            if (!entered)
                return;
            sent = impl->MidiOutShortMsg(kProbe);
            LeaveCriticalSection(midiOut);
        });
        impl->GetSurfaceImp()->OnDisconnect();
        sender.join();
        host.onCall = nullptr;
        ASSERT_TRUE(pairEnding && entered) << "the disconnect sent no fader pair, or the lock was never free";
        const std::vector<DWORD> words = host.ShortMsgs();
        ASSERT_EQ(E_UNEXPECTED, sent) << "a sender let in after the pair found the output open";
        ASSERT_EQ(words.end(), std::find(words.begin(), words.end(), kProbe));
        ASSERT_EQ(S_OK, surface->Disconnect());
    }
}
