// Host refresh listeners and the dispatcher: which listeners a refresh
// reaches by mask and cookie, the pending request, the notification counter,
// cookies, and the flush of queued state changes at the end of a dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/HostNotifyDispatcher.h"
#include "host/HostNotifyListener.h"
#include "state/StateMgr.h"
#include "state/StateShifter.h"
#include "SurfaceFixture.h"

namespace {

// Stands in for a real listener: the base class takes the mask and surface, and each
// RefreshFromHost call is logged with its arguments. Tests can thus tell a listener that was
// refreshed (an entry in refreshes) from one that was only notified (its counter moved).
class RecordingListener final : public CHostNotifyListener {
public:
    RecordingListener(DWORD flags, CControlSurface* surface) : CHostNotifyListener(flags, surface) {}

    HRESULT RefreshFromHost(DWORD flags, DWORD cookie) override
    {
        // GetRefreshCount is read inside the callback, so the entry holds the counter as it stood
        // before the dispatcher advanced it for this notification.
        refreshes.push_back({flags, cookie, GetRefreshCount()});
        if (onRefresh)
            onRefresh();
        return E_FAIL;  // ignored by the dispatch
    }

    // Lets a test begin just below the wrap point instead of sending some two billion refreshes.
    void StartCountAt(LONG count) { SetRefreshCount(count); }

    struct Refresh {
        DWORD flags;
        DWORD cookie;
        LONG countSeen;
    };
    std::vector<Refresh> refreshes;
    // Optional hook run in the middle of a dispatch, after the call is logged. It may create or
    // destroy other listeners or queue state changes.
    std::function<void()> onRefresh;
};

class HostNotifyTest : public SurfaceFixture {
protected:
    // Connecting comes after the base SetUp, which creates the surface. The calls recorded while
    // connecting are cleared so that a test sees only the requests it causes itself.
    void SetUp() override
    {
        SurfaceFixture::SetUp();
        ASSERT_EQ(S_OK, ConnectToHost());
        host.ClearCalls();
    }

    // The listener registers with the surface's dispatcher on construction and leaves it on
    // destruction. Tests hold it in a local, so it is gone before TearDown releases the surface.
    std::unique_ptr<RecordingListener> Make(DWORD flags) { return std::make_unique<RecordingListener>(flags, impl); }

    std::vector<DWORD> RequestedCookies()
    {
        std::vector<DWORD> cookies;
        for (const fakehost::Call& call : host.CallsNamed("RequestRefresh"))
            cookies.push_back(static_cast<DWORD>(call.args.at(0)));
        return cookies;
    }
};

}  // namespace

// The rows show two separate rules. A listener is counted when its mask shares a bit with flags or
// its cookie matches. It is refreshed when the cookie is 0, the mask matches and it is not
// pending, or when the cookie is its own and it is pending.
TEST_F(HostNotifyTest, RefreshReachesListenersByMaskOrCookie)
{
    // The masks 1, 2 and 4 are disjoint; 3 overlaps the first two, and 0 can be reached by cookie
    // alone.
    auto mixerA = Make(1), mixerB = Make(1), transport = Make(2), banks = Make(4), none = Make(0), both = Make(3);
    ASSERT_EQ(S_OK, mixerA->RequestRefresh());
    ASSERT_EQ(S_OK, none->RequestRefresh());
    RecordingListener* all[] = {mixerA.get(), mixerB.get(), transport.get(), banks.get(), none.get(), both.get()};
    const DWORD mixerACookie = mixerA->GetCookie(), noneCookie = none->GetCookie();

    struct Case {
        const char* name;
        DWORD flags, cookie;
        // Listeners whose RefreshFromHost must run; counted below also includes those that are
        // merely notified.
        std::vector<RecordingListener*> refreshed;
        std::vector<RecordingListener*> counted;
    };
    // The order of the rows matters, because pending state carries over. mixerA is skipped in the
    // "mixer" row while its request is open, is answered in the row with its cookie, and so joins
    // the ordinary refresh in "mixer after the answer".
    const Case cases[] = {
        {"nothing", 0, 0, {}, {}},
        {"mixer", 1, 0, {mixerB.get(), both.get()}, {mixerA.get(), mixerB.get(), both.get()}},
        {"transport", 2, 0, {transport.get(), both.get()}, {transport.get(), both.get()}},
        {"bank shifters", 4, 0, {banks.get()}, {banks.get()}},
        {"mixer with a parameter's cookie", 1, mixerACookie, {mixerA.get()}, {mixerA.get(), mixerB.get(), both.get()}},
        {"the parameter's cookie again", 0, mixerACookie, {}, {mixerA.get()}},
        {"mixer after the answer",
         1,
         0,
         {mixerA.get(), mixerB.get(), both.get()},
         {mixerA.get(), mixerB.get(), both.get()}},
        {"cookie of a mask-0 listener",
         6,
         noneCookie,
         {none.get()},
         {transport.get(), banks.get(), none.get(), both.get()}},
        {"every bit",
         0xFFFFFFFF,
         0,
         {mixerA.get(), mixerB.get(), transport.get(), banks.get(), both.get()},
         {mixerA.get(), mixerB.get(), transport.get(), banks.get(), both.get()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LONG> countsBefore;
        for (RecordingListener* listener : all) {
            // Only the log is emptied per row; counters keep running, so the check below compares
            // against the value saved here.
            listener->refreshes.clear();
            countsBefore.push_back(listener->GetRefreshCount());
        }
        ASSERT_EQ(S_OK, surface->RefreshSurface(c.flags, c.cookie));
        for (size_t i = 0; i < std::size(all); ++i) {
            SCOPED_TRACE("listener " + std::to_string(i));
            RecordingListener* listener = all[i];
            const bool refreshed = std::count(c.refreshed.begin(), c.refreshed.end(), listener) != 0;
            const bool counted = std::count(c.counted.begin(), c.counted.end(), listener) != 0;
            // This has to be an ASSERT, since the lines below index refreshes[0].
            ASSERT_EQ(refreshed ? 1u : 0u, listener->refreshes.size());
            if (refreshed) {
                EXPECT_EQ(c.flags, listener->refreshes[0].flags);
                EXPECT_EQ(c.cookie, listener->refreshes[0].cookie);
                EXPECT_EQ(countsBefore[i], listener->refreshes[0].countSeen) << "sees the count before this one";
            }
            EXPECT_EQ(countsBefore[i] + (counted ? 1 : 0), listener->GetRefreshCount());
        }
    }
}

// A pending listener is one the host has accepted a request from but not yet answered with its
// cookie. Until then it sends no second request and sits out refreshes with cookie 0.
TEST_F(HostNotifyTest, PendingRequestWaitsForTheHostsAnswer)
{
    auto fader = Make(1);
    EXPECT_EQ(S_OK, fader->RequestRefresh());
    EXPECT_EQ(std::vector<DWORD>{fader->GetCookie()}, RequestedCookies());
    EXPECT_TRUE(fader->IsPending());

    EXPECT_EQ(S_FALSE, fader->RequestRefresh()) << "a second request before the answer";
    EXPECT_EQ(1u, RequestedCookies().size());

    surface->RefreshSurface(1, 0);
    EXPECT_TRUE(fader->refreshes.empty()) << "ordinary refreshes skip a pending listener";

    surface->RefreshSurface(1, fader->GetCookie());
    ASSERT_EQ(1u, fader->refreshes.size());
    EXPECT_EQ(fader->GetCookie(), fader->refreshes[0].cookie);
    EXPECT_FALSE(fader->IsPending());

    surface->RefreshSurface(1, fader->GetCookie());
    EXPECT_EQ(1u, fader->refreshes.size()) << "its own cookie while not pending refreshes nothing";
    surface->RefreshSurface(1, 0);
    EXPECT_EQ(2u, fader->refreshes.size());
    // Four RefreshSurface calls matched the listener but only two refreshed it: the answer, and
    // the last ordinary refresh.
    EXPECT_EQ(4, fader->GetRefreshCount()) << "every notification counts";
    EXPECT_EQ(S_OK, fader->RequestRefresh());
    EXPECT_EQ(2u, RequestedCookies().size());
}

TEST_F(HostNotifyTest, OnlyARequestTheHostAcceptedLeavesTheListenerPending)
{
    struct Case {
        HRESULT hostResult;
        bool pending;
    };
    // Any success code leaves the request open, S_FALSE included; only a failure code clears it.
    const Case cases[] = {{S_OK, true}, {S_FALSE, true}, {E_FAIL, false}, {E_OUTOFMEMORY, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostResult);
        // A new listener per row keeps a pending state from leaking into the next one.
        auto fader = Make(1);
        host.requestRefreshResult = c.hostResult;
        host.ClearCalls();
        EXPECT_EQ(c.hostResult, fader->RequestRefresh());
        EXPECT_EQ(std::vector<DWORD>{fader->GetCookie()}, RequestedCookies());
        EXPECT_EQ(c.pending, fader->IsPending() != FALSE);
        surface->RefreshSurface(1, 0);
        EXPECT_EQ(c.pending ? 0u : 1u, fader->refreshes.size());
        // While pending, the answer is S_FALSE without asking the host. After a refusal the host
        // is asked again, so its own error comes back.
        EXPECT_EQ(c.pending ? S_FALSE : c.hostResult, fader->RequestRefresh()) << "a refused request is asked again";
    }
}

// A failed request must not block the listener: after reconnecting, an ordinary refresh reaches
// it, and the refresh does not send the failed request again.
TEST_F(HostNotifyTest, RequestWithoutTheHostsRefreshInterfaceLeavesNothingPending)
{
    surface->Disconnect();
    auto fader = Make(1);
    EXPECT_EQ(E_UNEXPECTED, fader->RequestRefresh());
    EXPECT_FALSE(fader->IsPending());
    ASSERT_EQ(S_OK, ConnectToHost());
    host.ClearCalls();
    surface->RefreshSurface(1, 0);
    EXPECT_EQ(1u, fader->refreshes.size());
    EXPECT_TRUE(RequestedCookies().empty());
}

// The counter runs from 0 to 0x7FFFFFFE and skips 0x7FFFFFFF, so it does not turn negative. From
// 0x7FFFFFFD the three refreshes give 0x7FFFFFFE, 0 and 1.
TEST_F(HostNotifyTest, CounterWrapsFromTheLastValueToZero)
{
    auto listener = Make(1);
    listener->StartCountAt(0x7FFFFFFD);
    surface->RefreshSurface(1, 0);
    EXPECT_EQ(0x7FFFFFFE, listener->GetRefreshCount());
    surface->RefreshSurface(1, 0);
    EXPECT_EQ(0, listener->GetRefreshCount());
    surface->RefreshSurface(1, 0);
    EXPECT_EQ(1, listener->GetRefreshCount());
    ASSERT_EQ(3u, listener->refreshes.size());
    EXPECT_EQ(0x7FFFFFFE, listener->refreshes[1].countSeen);
    EXPECT_EQ(0, listener->refreshes[2].countSeen);
}

TEST_F(HostNotifyTest, CookiesAreNonZeroAndDistinctAmongLiveListeners)
{
    std::vector<std::unique_ptr<RecordingListener>> listeners;
    std::set<DWORD> cookies;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 300; ++i)
            listeners.push_back(Make(1));
        // Dropping the 150 oldest each round lets new listeners be made after old ones died, when
        // a cookie could be reused. The sizes go 150, 300, 450, so 450 live cookies are compared.
        listeners.erase(listeners.begin(), listeners.begin() + 150);  // some die, new ones follow
    }
    for (const auto& listener : listeners) {
        EXPECT_NE(0u, listener->GetCookie());
        EXPECT_EQ(listener->GetCookie(), listener->GetCookie()) << "a listener keeps its cookie";
        cookies.insert(listener->GetCookie());
    }
    EXPECT_EQ(listeners.size(), cookies.size());

    // The host hands back exactly the cookie that was asked with.
    ASSERT_EQ(S_OK, listeners[7]->RequestRefresh());
    // With flags 0 no mask can match, so the cookie alone selects listener 7.
    surface->RefreshSurface(0, RequestedCookies().at(0));
    for (size_t i = 0; i < listeners.size(); ++i)
        EXPECT_EQ(i == 7 ? 1u : 0u, listeners[i]->refreshes.size());
}

TEST_F(HostNotifyTest, ListenerIsRegisteredForItsLifeOnly)
{
    auto kept = Make(1);
    auto gone = Make(1);
    // Had the destructor left the entry registered, the next refresh would call into a destroyed
    // object.
    gone.reset();
    surface->RefreshSurface(1, 0);
    EXPECT_EQ(1u, kept->refreshes.size());

    CHostNotifyDispatcher* dispatcher = impl->GetDispatcher();
    dispatcher->AddListener(kept.get());  // already present: still notified once
    surface->RefreshSurface(1, 0);
    EXPECT_EQ(2u, kept->refreshes.size());

    auto removed = Make(1);
    dispatcher->RemoveListener(removed.get());
    dispatcher->RemoveListener(removed.get());  // absent: nothing happens
    surface->RefreshSurface(1, 0);
    EXPECT_TRUE(removed->refreshes.empty());
    dispatcher->AddListener(removed.get());  // restored so its destructor finds it
}

TEST_F(HostNotifyTest, ListenerMayCreateOrDestroyListenersWhileBeingRefreshed)
{
    auto first = Make(1), second = Make(1);
    // The dispatcher visits listeners in ascending address order, so the hook must sit on the
    // lower one: the other is then destroyed before its turn, and the pass must not touch it.
    RecordingListener* lower = std::min(first.get(), second.get());
    std::unique_ptr<RecordingListener>& higher = first.get() == lower ? second : first;
    std::vector<std::unique_ptr<RecordingListener>> created;
    lower->onRefresh = [&] {
        higher.reset();
        created.push_back(Make(1));
    };
    surface->RefreshSurface(1, 0);
    EXPECT_EQ(1u, lower->refreshes.size());
    EXPECT_FALSE(higher);
    ASSERT_EQ(1u, created.size());
    // Without this the second refresh would create yet another listener. The new listener's
    // address is up to the heap, so the expected count depends on it: 2 if it lies above lower,
    // otherwise only this second refresh.
    lower->onRefresh = nullptr;
    surface->RefreshSurface(1, 0);
    // A listener created above the one being refreshed is reached in the same pass.
    EXPECT_EQ(created[0].get() > lower ? 2u : 1u, created[0]->refreshes.size());
    EXPECT_EQ(2u, lower->refreshes.size());
}

// SetState only queues a value; the shifter takes it when the dispatch ends, after the listeners
// have run.
TEST_F(HostNotifyTest, EveryDispatchEndsByApplyingQueuedStateChanges)
{
    CStateShifter state(impl, 0x00030001, 0);
    state.SetMax(10);
    auto listener = Make(1);
    listener->onRefresh = [&] { impl->GetStateMgr()->SetState(0x00030001, 4); };

    impl->GetStateMgr()->SetState(0x00030001, 2);
    // Flags 0 and cookie 0 match no listener, so the hook that would set 4 stays idle and the
    // value 2 shows that the flush does not depend on one being called.
    impl->GetDispatcher()->Dispatch(0, 0);
    EXPECT_EQ(2, state.GetValue()) << "applied although no listener was called";

    surface->RefreshSurface(1, 0);
    EXPECT_EQ(4, state.GetValue()) << "a change queued by a listener is applied by the same refresh";
}
