#pragma once
// Transport bindings of the surface: configured MIDI messages run the host's
// transport actions, a held wind key moves the host's current time once at
// the press and then at a fixed rate until its release, and every transport
// refresh polls the host's transport status for an optional listener and the
// device's transport LEDs.
#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "HostTime.h"
#include "common/ReadyMutex.h"
#include "host/HostNotifyListener.h"
#include "midi/MidiMsgListener.h"
#include "state/StateConditionSet.h"
#include "timer/TimerClient.h"
#include "transport/BindingKeyLess.h"
#include "transport/RepeatRecord.h"

class CControlSurface;
class CMidiMsg;
class CTransportListener;
struct IHostCommands;
struct IHostTransport;

class CTransport : public CTimerClient, public CMidiMsgListener, public CHostNotifyListener {
public:
    // The transport status as polled.
    enum Status : DWORD {
        kNotPolled = 0,
        kStopped = 1,
        kPlaying = 2,
        kRecording = 3,
        kWindingForward = 5,
        kWindingBack = 6,
    };

    explicit CTransport(CControlSurface* surface);
    ~CTransport() override;
    CTransport(const CTransport&) = delete;
    CTransport& operator=(const CTransport&) = delete;

    // ---- Actions -----------------------------------------------------------
    // Each binds one action to a message and a value (kAnyValue matches every
    // value of the message); a null message unbinds it.
    void SetRecordMsg(CMidiMsg* msg, DWORD value);
    void SetWriteToggleMsg(CMidiMsg* msg, DWORD value);
    void SetPlayMsg(CMidiMsg* msg, DWORD value);
    void SetStopMsg(CMidiMsg* msg, DWORD value);
    void SetResetMsg(CMidiMsg* msg, DWORD value);
    void SetRunAudioMsg(CMidiMsg* msg, DWORD value);
    void SetRejectLoopTakeMsg(CMidiMsg* msg, DWORD value);
    void SetLoopInMsg(CMidiMsg* msg, DWORD value);
    void SetLoopOutMsg(CMidiMsg* msg, DWORD value);
    void SetPunchInMsg(CMidiMsg* msg, DWORD value);
    void SetPunchOutMsg(CMidiMsg* msg, DWORD value);
    void SetGoBeginningMsg(CMidiMsg* msg, DWORD value);
    void SetGoEndMsg(CMidiMsg* msg, DWORD value);
    void SetJogForwardMsg(CMidiMsg* msg, DWORD value);
    void SetJogBackMsg(CMidiMsg* msg, DWORD value);
    void SetPrevMarkerMsg(CMidiMsg* msg, DWORD value);
    void SetNextMarkerMsg(CMidiMsg* msg, DWORD value);
    // The held flag: on at the press, off at the release.
    void SetHoldMsgs(CMidiMsg* pressMsg, DWORD pressValue, CMidiMsg* releaseMsg, DWORD releaseValue);

    // Conditions that every action and wind must satisfy; callers add to them.
    CStateConditionSet* GetConditions() { return &m_conditions; }
    // While disabled, MIDI input does nothing (but end the wind it releases).
    void SetEnabled(BOOL enabled) { m_enabled = enabled; }

    // ---- Winds -------------------------------------------------------------
    // Binds a press-and-hold wind: while the press key is held, the current
    // time moves by step at the press, delay ticks of 10 ms later and then
    // every period ticks, until the release key arrives. E_INVALIDARG, and
    // nothing changes, for a period of 0, no step, a press key equal to the
    // release key, or a key already bound to a wind. The press record is
    // handed back through pressRecord (when given) for its own conditions.
    HRESULT AddRepeat(DWORD period, HostTime* step, BOOL backward, DWORD delay, CMidiMsg* pressMsg, DWORD pressValue,
                      CMidiMsg* releaseMsg, DWORD releaseValue, RepeatRecord** pressRecord);
    // Ends the wind in progress. Returns once no timer tick is stepping it.
    void StopRepeat();
    // Ends the wind and moves the current time by |count| jog steps (one
    // measure), backward for a negative count; 0 does nothing.
    void Jog(int count);
    // One step of the wind in progress.
    void RepeatStep();
    // Moves the host's current time by one step; nothing without the host's
    // transport, and no move when it cannot tell the current time.
    void Nudge(HostTime step, BOOL backward);

    // ---- Callers -----------------------------------------------------------
    HRESULT OnMsgValue(CMidiMsg* msg, int value) override;
    int GetValueType() override { return kIntValue; }
    // The wind's tick on the timer thread.
    void OnTimer() override;
    // The status poll.
    HRESULT RefreshFromHost(DWORD flags, DWORD cookie) override;

    // ---- Listener ----------------------------------------------------------
    CTransportListener* GetListener() const { return m_listener; }
    void SetListener(CTransportListener* listener) { m_listener = listener; }
    // Sets the listener when there is none: false when there is one.
    bool AttachListener(CTransportListener* listener);
    // Clears the listener when it is this one.
    void DetachListener(CTransportListener* listener);

    // ---- Teardown ----------------------------------------------------------
    // Unbinds every action and wind and leaves every message; returns once no
    // timer tick is running the transport.
    void UnbindAll();
    // Ends the wind in progress and drops every wind binding.
    void RemoveRepeats();

private:
    enum Action {
        kRecord,
        kWriteToggle,
        kPlay,
        kStop,
        kReset,
        kRunAudio,
        kRejectLoopTake,
        kLoopIn,
        kLoopOut,
        kPunchIn,
        kPunchOut,
        kGoBeginning,
        kGoEnd,
        kJogForward,
        kJogBack,
        kPrevMarker,
        kNextMarker,
        kHoldOn,
        kHoldOff,
        kActionCount
    };
    using RepeatMap = std::map<CBindingKey, std::shared_ptr<RepeatRecord>, BindingKeyLess>;
    struct ActionEffect;
    static const ActionEffect kEffects[kActionCount];
    static const Action kTestOrder[kActionCount];

    void Bind(Action action, CMidiMsg* msg, DWORD value);
    // The first action bound to (msg, value) in the order of the test; false
    // when none is.
    bool FindAction(CMidiMsg* msg, DWORD value, Action* found);
    HRESULT RunAction(Action action, IHostTransport* transport, IHostCommands* commands);
    HRESULT SetCurrentTimeMark(IHostTransport* transport, DWORD mark);

    std::shared_ptr<RepeatRecord> FindRepeat(CMidiMsg* msg, DWORD value);
    // Starts the wind of a press record, or ends the wind at a release record.
    void TakeRepeat(const CBindingKey& key, const std::shared_ptr<RepeatRecord>& record);
    // Ends the wind in progress when it is the release record's own.
    void EndWindOf(const std::shared_ptr<RepeatRecord>& release);
    void Schedule(WORD milliseconds);

    // Leaves each message that no action or wind of the transport uses.
    void LeaveUnused(const std::set<CMidiMsg*>& msgs);
    bool UsesMessage(CMidiMsg* msg);  // under m_lock

    CControlSurface* m_pSurface;
    CStateConditionSet m_conditions;
    std::atomic<BOOL> m_enabled{TRUE};
    HostTime m_jogStep{};
    std::atomic<DWORD> m_status{kNotPolled};
    std::atomic<CTransportListener*> m_listener{nullptr};

    // Guards the action bindings, the wind bindings, the wind in progress and
    // its tick count: written by the binding calls and the MIDI input thread,
    // read by the timer and refresh threads. Taken alone, with nothing taken
    // under it (docs/architecture.md).
    CReadyMutex m_lock;
    CBindingKey m_actions[kActionCount];
    RepeatMap m_repeats;
    // Records are shared, so that a tick or an input that found one may use
    // it after RemoveRepeats dropped it.
    std::shared_ptr<RepeatRecord> m_active;
    DWORD m_repeatTicks = 0;
};
