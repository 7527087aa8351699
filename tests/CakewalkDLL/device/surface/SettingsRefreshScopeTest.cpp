// The settings refresh scope on its own: inside it the glue calls of its
// thread reach the refreshing surface, each thread its own; a nested scope
// gives the outer one back when it ends; and the calls made inside it leave
// no count that would keep a surface's destruction waiting. The surfaces are
// fixed addresses: the current-surface list and the scope never look inside
// them.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "surface/CurrentDeviceSurface.h"

namespace {

// Bounds a wait that ends at once when the code is right.
constexpr std::chrono::seconds kGenerousWait{20};

alignas(16) unsigned char g_places[3][16];
CGDSurface* Place(int index) { return reinterpret_cast<CGDSurface*>(g_places[index]); }

// The surface a glue call made here and now reaches.
CGDSurface* Reached()
{
    CDeviceSurfaceLease lease;
    return lease.Get();
}

// A point that every one of a number of threads reaches before any goes on.
class Meeting {
public:
    explicit Meeting(int threads) : m_waiting(threads) {}

    // False when the others did not come within the bound.
    bool Arrive()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (--m_waiting == 0)
            m_all.notify_all();
        return m_all.wait_for(lock, kGenerousWait, [this] { return m_waiting == 0; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_all;
    int m_waiting;
};

// Every surface given leaves the list, on a thread of its own so that a
// count left on one fails the test instead of keeping it waiting. Such a
// thread is left behind, waiting.
bool AllLeaveWithoutWaiting(std::vector<CGDSurface*> surfaces)
{
    std::packaged_task<void()> leave([surfaces] {
        for (CGDSurface* surface : surfaces)
            ForgetDeviceSurface(surface);
    });
    std::future<void> left = leave.get_future();
    std::thread leaving(std::move(leave));
    if (left.wait_for(kGenerousWait) != std::future_status::ready) {
        leaving.detach();
        return false;
    }
    leaving.join();
    return true;
}

// Whatever a test asserted, its surfaces leave the list when it ends, so no
// later glue call in the program reaches one of them.
class SettingsRefreshScopeTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_TRUE(AllLeaveWithoutWaiting({Place(0), Place(1), Place(2)})) << "a surface did not leave the list";
    }
};

}  // namespace

// Two threads, each inside a scope for a surface of its own, take their
// leases while both scopes are open; the test's thread, in none, takes one
// at the same time.
TEST_F(SettingsRefreshScopeTest, EachThreadInsideItsScopeReachesItsOwnSurface)
{
    CGDSurface* const first = Place(0);
    CGDSurface* const second = Place(1);
    CGDSurface* const current = Place(2);
    for (CGDSurface* built : {first, second, current})
        SetDeviceSurface(built);

    Meeting open(3), looked(3);
    CGDSurface* reached[2] = {};
    bool met[2] = {};
    auto refresh = [&](int index, CGDSurface* refreshing) {
        CSettingsRefreshScope scope(refreshing);
        met[index] = open.Arrive();
        reached[index] = Reached();
        met[index] = looked.Arrive() && met[index];
    };
    std::thread firstRefresh(refresh, 0, first);
    std::thread secondRefresh(refresh, 1, second);
    const bool opened = open.Arrive();
    CGDSurface* const outside = Reached();
    const bool done = looked.Arrive();
    firstRefresh.join();
    secondRefresh.join();

    ASSERT_TRUE(opened && done && met[0] && met[1]) << "the threads did not meet";
    EXPECT_EQ(first, reached[0]) << "the first thread reaches the first surface";
    EXPECT_EQ(second, reached[1]) << "the second thread reaches the second surface";
    EXPECT_EQ(current, outside) << "a thread in no scope reaches the current surface";
    EXPECT_TRUE(AllLeaveWithoutWaiting({first, second, current}));
}

TEST_F(SettingsRefreshScopeTest, ANestedScopeGivesTheOuterOneBackWhenItEnds)
{
    CGDSurface* const outer = Place(0);
    CGDSurface* const inner = Place(1);
    CGDSurface* const current = Place(2);
    for (CGDSurface* built : {outer, inner, current})
        SetDeviceSurface(built);
    {
        CSettingsRefreshScope outerScope(outer);
        EXPECT_EQ(outer, Reached());
        {
            CSettingsRefreshScope innerScope(inner);
            EXPECT_EQ(inner, Reached());
        }
        EXPECT_EQ(outer, Reached()) << "the nested scope's end gives the outer one back";
    }
    EXPECT_EQ(current, Reached()) << "after every scope, the current surface";
    EXPECT_TRUE(AllLeaveWithoutWaiting({outer, inner, current}));
}

// A lease taken inside a scope holds the refreshing surface without a
// count, and counts nothing on the current one either: after the scope both
// surfaces leave at once. A lease outside any scope, ended, leaves nothing.
TEST_F(SettingsRefreshScopeTest, CallsInsideAScopeLeaveNoCountBehind)
{
    CGDSurface* const refreshing = Place(0);
    CGDSurface* const current = Place(1);
    SetDeviceSurface(refreshing);
    SetDeviceSurface(current);
    {
        CSettingsRefreshScope scope(refreshing);
        CDeviceSurfaceLease outerCall;
        ASSERT_EQ(refreshing, outerCall.Get());
        EXPECT_EQ(refreshing, Reached()) << "a call made inside another";
    }
    EXPECT_EQ(current, Reached());
    EXPECT_TRUE(AllLeaveWithoutWaiting({refreshing, current})) << "a count kept a surface from leaving";
    EXPECT_EQ(nullptr, GetDeviceSurface());
}
