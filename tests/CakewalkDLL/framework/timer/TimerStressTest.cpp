// Surfaces destroyed while their timer clients fire on the system timer: the
// surface stops its timer before its clients go, so no client is called
// after its destruction.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "state/StateMgr.h"
#include "surface/ControlSurface.h"
#include "TestDevice.h"
#include "timer/LastParamChange.h"
#include "timer/TimerClient.h"
#include "timer/TimerManager.h"

namespace {

std::atomic<int> g_callsAfterDeath{0};
std::atomic<int> g_calls{0};

// Counts a call on an object that was already destroyed.
class LifeMark {
public:
    ~LifeMark() { m_mark = kDead; }
    void Check() const
    {
        if (m_mark != kAlive)
            ++g_callsAfterDeath;
        ++g_calls;
    }

private:
    static constexpr unsigned kAlive = 0x600DF00D, kDead = 0xDEADDEAD;
    volatile unsigned m_mark = kAlive;
};

class EchoClient final : public CTimerClient {
public:
    explicit EchoClient(CTimerManager* timer) : m_timer(timer) { SetOneShot(TRUE); }
    void OnTimer() override
    {
        m_mark.Check();
        m_timer->ScheduleClient(this, 10);  // keeps itself going
    }

private:
    LifeMark m_mark;
    CTimerManager* m_timer;
};

class WorkerClient final : public CTimerClient {
public:
    WorkerClient(CControlSurface* surface, EchoClient* echo) : m_surface(surface), m_echo(echo) {}
    void OnTimer() override
    {
        m_mark.Check();
        Sleep(3);  // long enough for a destruction to land inside the call
        m_mark.Check();
        m_surface->GetLastParamChange()->SetLastParam(nullptr, 0, ++m_count, 0, 0);
        m_surface->GetTimerManager()->ScheduleClient(m_echo, 20);
    }

private:
    LifeMark m_mark;
    CControlSurface* m_surface;
    EchoClient* m_echo;
    DWORD m_count = 0;
};

class Reader final : public CLastParamChangeListener {
public:
    explicit Reader(CControlSurface* surface) : CLastParamChangeListener(surface) {}
    void OnLastParamChange() override
    {
        m_mark.Check();
        GetSurface()->GetLastParamChange()->GetLastParam(nullptr, nullptr, nullptr, nullptr);
    }

private:
    LifeMark m_mark;
};

// The timer clients of one surface, owned as the device owns its own.
struct Clients {
    std::unique_ptr<EchoClient> echo;
    std::unique_ptr<WorkerClient> worker;
    std::unique_ptr<Reader> reader;
};

std::mutex g_lock;
std::map<CSurfaceImp*, Clients> g_clients;

// A client that stays a while in its callback and marks when it is inside.
class SlowClient final : public CTimerClient {
public:
    void OnTimer() override
    {
        m_mark.Check();
        inside = true;
        entered = true;
        Sleep(2);  // long enough for a removal to land inside the call
        m_mark.Check();
        inside = false;
    }

    std::atomic<bool> entered{false};
    std::atomic<bool> inside{false};

private:
    LifeMark m_mark;
};

}  // namespace

TEST(TimerStressTest, SurfacesDestroyedWhileTheirClientsFire)
{
    TestDeviceState().Reset();
    TestDeviceState().onDestroy = [](TestDevice& device) {
        std::lock_guard<std::mutex> guard(g_lock);
        g_clients.erase(&device);  // the clients go with the device
    };

    const int kSurfaces = 60;
    const size_t kLive = 3;
    std::deque<IControlSurface*> live;
    for (int i = 0; i < kSurfaces; ++i) {
        IControlSurface* surface = nullptr;
        ASSERT_EQ(S_OK, com::CreateInstance<CControlSurface>(nullptr, IID_IControlSurface,
                                                             reinterpret_cast<void**>(&surface)));
        auto* impl = static_cast<CControlSurface*>(surface);
        ASSERT_NE(nullptr, impl->GetSurfaceImp());
        {
            std::lock_guard<std::mutex> guard(g_lock);
            Clients& clients = g_clients[impl->GetSurfaceImp()];
            clients.echo = std::make_unique<EchoClient>(impl->GetTimerManager());
            clients.worker = std::make_unique<WorkerClient>(impl, clients.echo.get());
            clients.reader = std::make_unique<Reader>(impl);
            impl->GetTimerManager()->ScheduleClient(clients.worker.get(), 10);
            impl->GetTimerManager()->ScheduleClient(clients.echo.get(), 10);
        }
        live.push_back(surface);
        Sleep(static_cast<DWORD>(i % 13));
        if (live.size() > kLive) {
            live.front()->Release();
            live.pop_front();
        }
    }
    while (!live.empty()) {
        live.front()->Release();
        live.pop_front();
    }

    EXPECT_TRUE(g_clients.empty());
    EXPECT_EQ(0, g_callsAfterDeath.load());
    EXPECT_GT(g_calls.load(), kSurfaces) << "the clients did fire";
    TestDeviceState().Reset();
}

// Clients removed while their tick runs on the system timer and deleted at
// once, while another client keeps the timer running: the removal waits for
// the running tick, so no client is called after its deletion.
TEST(TimerStressTest, ClientsDeletedRightAfterTheirRemoval)
{
    const int kRounds = 100;
    const int deathsBefore = g_callsAfterDeath.load();
    CTimerManager timer(nullptr);
    SlowClient keeper;
    ASSERT_EQ(S_OK, timer.ScheduleClient(&keeper, 10));
    int removedInside = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto client = std::make_unique<SlowClient>();
        ASSERT_EQ(S_OK, timer.ScheduleClient(client.get(), 10));
        while (!client->entered)
            std::this_thread::yield();
        ASSERT_EQ(S_OK, timer.ScheduleClient(client.get(), 0));
        if (client->inside)
            ++removedInside;
        client.reset();
    }
    ASSERT_EQ(S_OK, timer.ScheduleClient(&keeper, 0));
    EXPECT_EQ(0, removedInside) << "removals returned while the client's tick was running";
    EXPECT_EQ(deathsBefore, g_callsAfterDeath.load()) << "a client was called after its deletion";
}

// State managers destroyed while their delayed changes fall due on the system
// timer: each gives up its timer client on the way out, waiting for a tick
// that may be calling it, so the timer is left without clients.
TEST(TimerStressTest, StateManagersDestroyedWhileTheirChangesFallDue)
{
    TestDeviceState().Reset();
    IControlSurface* surface = nullptr;
    ASSERT_EQ(S_OK,
              com::CreateInstance<CControlSurface>(nullptr, IID_IControlSurface, reinterpret_cast<void**>(&surface)));
    auto* impl = static_cast<CControlSurface*>(surface);
    const int kRounds = 50;
    for (int round = 0; round < kRounds; ++round) {
        auto states = std::make_unique<CStateMgr>(impl);
        states->SetStateDelayed(1, round, 0, FALSE);
        Sleep(static_cast<DWORD>(round % 13));
        states.reset();
    }
    EXPECT_FALSE(impl->GetTimerManager()->IsRunning());
    surface->Release();
}
