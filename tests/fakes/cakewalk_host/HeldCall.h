#pragma once
// Holds the first call on the fake host that a test names, on the thread
// that makes it, until the test says the other side has run or a grace
// period has passed. A plug-in that keeps the other side out while the held
// thread is part way makes it wait for the grace period once and ends whole;
// one that lets it in shows the other side's calls in the middle.
//
// Where the other side must reach a host call while the held call waits,
// whatever the speed of its thread, the hold can wait for that call first:
// the grace then starts once the host has seen it. When it does not come
// within the longest hold, the held call goes on and GaveUp() says so.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

#include "FakeHost.h"

namespace fakehost {

class HeldCall {
public:
    using Match = std::function<bool(const Call&)>;

    // Long enough for another side that is not kept out to finish.
    static constexpr std::chrono::milliseconds kGrace{300};
    static constexpr std::chrono::seconds kLongest{10};

    // Watches the host's calls from now on, until destroyed: make it before
    // the threads start and destroy it after they ended.
    HeldCall(FakeHost& host, Match match) : HeldCall(host, std::move(match), nullptr) {}
    // Holds the matching call at least until the host has seen a call that
    // `goOnAfter` matches, on any thread.
    HeldCall(FakeHost& host, Match match, Match goOnAfter)
        : m_host(host), m_match(std::move(match)), m_goOnAfter(std::move(goOnAfter))
    {
        m_host.onCall = [this](const Call& call) { OnCall(call); };
    }
    ~HeldCall() { m_host.onCall = nullptr; }
    HeldCall(const HeldCall&) = delete;
    HeldCall& operator=(const HeldCall&) = delete;

    // True once the first matching call is held; false when none came.
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, kLongest, [this] { return m_held; });
    }

    // The other side has run: the held call goes on at once.
    void OtherDone()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_otherDone = true;
        m_changed.notify_all();
    }

    // True when the held call went on because the call it waited for did
    // not come within the longest hold.
    bool GaveUp()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_gaveUp;
    }

private:
    void OnCall(const Call& call)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_goOnAfter && !m_seen && m_goOnAfter(call)) {
            m_seen = true;
            m_changed.notify_all();
        }
        if (m_held || !m_match(call))
            return;
        m_held = true;
        m_changed.notify_all();
        if (m_goOnAfter && !m_changed.wait_for(lock, kLongest, [this] { return m_seen || m_otherDone; })) {
            m_gaveUp = true;
            return;
        }
        m_changed.wait_for(lock, kGrace, [this] { return m_otherDone; });
    }

    FakeHost& m_host;
    const Match m_match;
    const Match m_goOnAfter;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_seen = false;
    bool m_otherDone = false;
    bool m_gaveUp = false;
};

}  // namespace fakehost
