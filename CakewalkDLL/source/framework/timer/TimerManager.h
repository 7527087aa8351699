#pragma once
// Runs one 10 ms multimedia timer per surface while at least one client is
// scheduled, counts the clients' ticks and calls the clients that are due on
// the timer thread.
#include <windows.h>
#include <mmsystem.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "common/CritSec.h"
#include "common/ReadyMutex.h"

class CControlSurface;
class CTimerClient;

class CTimerManager {
public:
    static constexpr WORD kTickMs = 10;

    explicit CTimerManager(CControlSurface* owner);
    ~CTimerManager();
    CTimerManager(const CTimerManager&) = delete;
    CTimerManager& operator=(const CTimerManager&) = delete;

    // Starts or stops the multimedia timer. Stopping waits for a tick that is
    // still running on the timer thread (unless called from that tick), so
    // after EnableTimer(FALSE) no client is being called.
    void EnableTimer(BOOL enable);
    // Schedules a client to fire every milliseconds / 10 ms ticks (at least
    // one), or restarts its countdown when it is scheduled; 0 ms removes it.
    // S_OK, S_FALSE when removing a client that is not scheduled, E_POINTER.
    // A removal returns only when no tick is calling the client any more, so
    // that its owner may delete it then; called from inside a tick, it does
    // not wait for that tick's own calls. Whoever removes a client must not
    // hold a lock that the client's OnTimer takes.
    HRESULT ScheduleClient(CTimerClient* client, WORD milliseconds);
    // One tick: counts every client and calls those that are due.
    void DispatchTick();

    BOOL IsRunning() const;
    BOOL IsScheduled(CTimerClient* client) const;
    WORD GetResolution() const { return m_resolution; }

    static void CALLBACK TimeProc(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

private:
    // A tick from the timer timerId; ticks of a timer already stopped are
    // ignored. anyTimer counts the tick whatever timer it comes from.
    void Tick(bool anyTimer, UINT timerId);
    void StartLocked();
    // Marks the timer stopped and returns the id to kill, 0 when not running.
    UINT StopLocked();
    // Kills a timer taken by StopLocked; called without the lock, because the
    // kill waits for the timer's running callback, which takes the lock.
    void Kill(UINT timerId);
    // Waits until no tick on another thread is about to call the client or
    // calling it.
    void WaitForCalls(CTimerClient* client);
    // The next client that the tick on threadId noted and has not called
    // yet, in the order noted; null when none is left.
    CTimerClient* NextCall(DWORD threadId);
    void CallDone(CTimerClient* client, DWORD threadId);

    // A client that a tick noted as firing, until its OnTimer has returned.
    struct Call {
        CTimerClient* client;
        DWORD threadId;  // the thread of the tick that calls it
        bool started;    // its OnTimer is under way
    };

    CControlSurface* m_pSurface;
    UINT m_timerId = 0;
    WORD m_resolution = kTickMs;
    BOOL m_running = FALSE;
    // The scheduled clients, ordered by address. Both lists keep room for
    // the clients a surface has (scheduling and ticks run on the MIDI input
    // and timer threads), so that they allocate only beyond that.
    std::vector<CTimerClient*> m_clients;
    // Last in the lock order (docs/architecture.md) but for m_callsLock.
    mutable CCritSec m_lock;
    // The calls of running ticks; taken after m_lock when both are held.
    std::vector<Call> m_calls;
    CReadyMutex m_callsLock;
    std::condition_variable m_callDone;
};
