#pragma once
// Holds the first call on the fake host that a test names, on the thread
// that makes it, until the test says the other side has run or a grace
// period has passed. A plug-in that keeps the other side out while the held
// thread is part way makes it wait for the grace period once and ends whole;
// one that lets it in shows the other side's calls in the middle.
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
    HeldCall(FakeHost& host, Match match) : m_host(host), m_match(std::move(match))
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

private:
    void OnCall(const Call& call)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_held || !m_match(call))
            return;
        m_held = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, kGrace, [this] { return m_otherDone; });
    }

    FakeHost& m_host;
    const Match m_match;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_otherDone = false;
};

}  // namespace fakehost
