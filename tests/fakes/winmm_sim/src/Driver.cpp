// The simulated driver thread: runs posted work in order, each item not
// before its due time.

#include "SimState.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <thread>

namespace winmm_sim {
namespace detail {
namespace {

using Clock = std::chrono::steady_clock;

// Work posted by Deliver waits in one queue, which RunDriver empties on a single thread, oldest
// first. StartDriver and StopDriver bound the thread's life, while DriverIdle and Flush let other
// threads wait for it. The queue has its own lock, separate from the simulation's, and it is not
// held while an item runs. With synchronous delivery the queue is bypassed and work runs in the
// caller.
struct Item {
    Clock::time_point due;
    std::function<void()> work;
};

struct Driver {
    std::mutex lock;
    // Signals new work, a stop and a finished item alike, so waiters check their own condition and
    // notify_all is used.
    std::condition_variable changed;
    std::deque<Item> items;
    // Set while an item that has already left the queue still runs; without it DriverIdle would
    // report idle too early.
    bool busy = false;
    bool stopping = false;
    std::thread thread;
    std::thread::id threadId;
    Clock::time_point lastDue;
};

Driver& TheDriver()
{
    static Driver driver;
    return driver;
}

void RunDriver()
{
    Driver& driver = TheDriver();
    std::unique_lock<std::mutex> lock(driver.lock);
    for (;;) {
        driver.changed.wait(lock, [&] { return driver.stopping || !driver.items.empty(); });
        if (driver.stopping) {
            return;
        }
        const Clock::time_point due = driver.items.front().due;
        if (Clock::now() < due) {
            // New items need not wake this wait, because due times never decrease along the queue.
            driver.changed.wait_until(lock, due, [&] { return driver.stopping; });
            continue;
        }
        std::function<void()> work = std::move(driver.items.front().work);
        driver.items.pop_front();
        driver.busy = true;
        // The work may call Deliver, which takes this lock.
        lock.unlock();
        work();
        lock.lock();
        driver.busy = false;
        driver.changed.notify_all();
    }
}

}  // namespace

void StartDriver()
{
    Driver& driver = TheDriver();
    std::lock_guard<std::mutex> lock(driver.lock);
    driver.stopping = false;
    driver.items.clear();
    driver.lastDue = Clock::now();
    // The thread blocks on the lock held here, so no work runs before threadId is set.
    driver.thread = std::thread(RunDriver);
    driver.threadId = driver.thread.get_id();
}

void StopDriver()
{
    Driver& driver = TheDriver();
    {
        std::lock_guard<std::mutex> lock(driver.lock);
        if (!driver.thread.joinable()) {
            return;
        }
        driver.stopping = true;
        driver.changed.notify_all();
    }
    // Joined without the lock, which RunDriver needs to see the stop. A running item is finished
    // first; queued ones are discarded.
    driver.thread.join();
    std::lock_guard<std::mutex> lock(driver.lock);
    driver.items.clear();
    driver.threadId = std::thread::id();
}

bool DriverIdle(DWORD timeoutMs)
{
    Driver& driver = TheDriver();
    std::unique_lock<std::mutex> lock(driver.lock);
    return driver.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return driver.items.empty() && !driver.busy; });
}

void Deliver(std::function<void()> work, DWORD delayMs)
{
    Delivery delivery;
    {
        State& state = Sim();
        std::lock_guard<std::mutex> lock(state.lock);
        delivery = state.delivery;
    }
    if (delivery == Delivery::Synchronous) {
        work();
        return;
    }
    Driver& driver = TheDriver();
    std::lock_guard<std::mutex> lock(driver.lock);
    // Later items never overtake earlier ones.
    Clock::time_point due = Clock::now() + std::chrono::milliseconds(delayMs);
    // An item posted at 0 ms with a delay of 100 is due at 100; one posted at 10 ms without delay
    // is moved from 10 to 100.
    if (due < driver.lastDue) {
        due = driver.lastDue;
    }
    driver.lastDue = due;
    driver.items.push_back(Item{due, std::move(work)});
    driver.changed.notify_all();
}

bool Flush(DWORD timeoutMs)
{
    Driver& driver = TheDriver();
    {
        std::lock_guard<std::mutex> lock(driver.lock);
        // On the driver thread the marker could not run until this function returned, so waiting
        // would only time out.
        if (!driver.thread.joinable() || std::this_thread::get_id() == driver.threadId) {
            return true;
        }
    }
    // Shared with the posted work, which may still run after a timeout has ended this function.
    auto done = std::make_shared<bool>(false);
    Deliver([done] {
        std::lock_guard<std::mutex> lock(TheDriver().lock);
        *done = true;
    });
    std::unique_lock<std::mutex> lock(driver.lock);
    return driver.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return *done; });
}

}  // namespace detail
}  // namespace winmm_sim
