/*
 * Turns bound MIDI input into host transport actions. OnMsgValue checks the enabled state and the
 * conditions, lets a wind key start or end its wind, then has FindAction look the input up and
 * RunAction carry out the matching row of kEffects. Bind and UnbindAll change the bindings and
 * keep the transport listening to just the messages it still needs. The lock covers only reads and
 * writes of the bindings here; messages and the host are called after it is released.
 */
#include "transport/Transport.h"

#include "HostTransportIds.h"
#include "midi/MidiMsg.h"
#include "surface/ControlSurface.h"
#include "transport/TransportListener.h"

namespace {

// Host command ids of the actions that run a command.
const DWORD kCommandRejectLoopTake = 21;
const DWORD kCommandGoBeginning = 35;
const DWORD kCommandGoEnd = 36;
const DWORD kCommandReset = 113;
const DWORD kCommandPreviousMarker = 168;
const DWORD kCommandNextMarker = 169;
const DWORD kCommandRunAudio = 263;

enum EffectKind { kSetFlag, kToggleFlag, kRunCommand, kMarkCurrentTime, kJogBy };

}  // namespace

// Rows of kEffects are found by the action's number, so they must stand in the order of the Action
// enum. A new action needs its row at the same position and a place in kTestOrder, without which
// FindAction would not find it. The order there decides between actions that share a key: with
// kRecord and kPlay on one key, kPlay runs.
struct CTransport::ActionEffect {
    EffectKind kind;
    DWORD number;  // the flag, command or time mark
    int argument;  // the flag's new value, or the jog count
};

// What each action does to the host, by action.
const CTransport::ActionEffect CTransport::kEffects[kActionCount] = {
    {kSetFlag, kTransportFlagRecord, TRUE},     // kRecord
    {kToggleFlag, kTransportFlagWrite, 0},      // kWriteToggle
    {kSetFlag, kTransportFlagPlay, TRUE},       // kPlay
    {kSetFlag, kTransportFlagPlay, FALSE},      // kStop
    {kRunCommand, kCommandReset, 0},            // kReset
    {kRunCommand, kCommandRunAudio, 0},         // kRunAudio
    {kRunCommand, kCommandRejectLoopTake, 0},   // kRejectLoopTake
    {kMarkCurrentTime, kTimeMarkLoopStart, 0},  // kLoopIn
    {kMarkCurrentTime, kTimeMarkLoopEnd, 0},    // kLoopOut
    {kMarkCurrentTime, kTimeMarkPunchIn, 0},    // kPunchIn
    {kMarkCurrentTime, kTimeMarkPunchOut, 0},   // kPunchOut
    {kRunCommand, kCommandGoBeginning, 0},      // kGoBeginning
    {kRunCommand, kCommandGoEnd, 0},            // kGoEnd
    {kJogBy, 0, +1},                            // kJogForward
    {kJogBy, 0, -1},                            // kJogBack
    {kRunCommand, kCommandPreviousMarker, 0},   // kPrevMarker
    {kRunCommand, kCommandNextMarker, 0},       // kNextMarker
    {kSetFlag, kTransportFlagHold, TRUE},       // kHoldOn
    {kSetFlag, kTransportFlagHold, FALSE},      // kHoldOff
};

// The order in which input is tested against the actions; the first match
// runs.
const CTransport::Action CTransport::kTestOrder[kActionCount] = {
    kPlay,       kStop,        kReset,  kRunAudio,    kRejectLoopTake, kLoopIn,  kLoopOut,
    kPunchIn,    kPunchOut,    kRecord, kWriteToggle, kJogForward,     kJogBack, kPrevMarker,
    kNextMarker, kGoBeginning, kGoEnd,  kHoldOn,      kHoldOff,
};

CTransport::CTransport(CControlSurface* surface)
    : CMidiMsgListener(kAbsolute), CHostNotifyListener(kTransportMask, surface), m_pSurface(surface)
{
    // One measure.
    m_jogStep.format = kTimeFormatMeasureBeatTick;
    // Beat and tick stay 0, so a jog lands on a measure's start: forward from 3:4:120 to 4:1:0,
    // back from 3:2:50 to 3:1:0.
    m_jogStep.mbt.measure = 1;
}

// Messages and the timer call the transport by pointer, so it must leave them while its members
// still exist.
CTransport::~CTransport() { UnbindAll(); }

// ---- Action bindings -------------------------------------------------------

void CTransport::SetRecordMsg(CMidiMsg* msg, DWORD value) { Bind(kRecord, msg, value); }
void CTransport::SetWriteToggleMsg(CMidiMsg* msg, DWORD value) { Bind(kWriteToggle, msg, value); }
void CTransport::SetPlayMsg(CMidiMsg* msg, DWORD value) { Bind(kPlay, msg, value); }
void CTransport::SetStopMsg(CMidiMsg* msg, DWORD value) { Bind(kStop, msg, value); }
void CTransport::SetResetMsg(CMidiMsg* msg, DWORD value) { Bind(kReset, msg, value); }
void CTransport::SetRunAudioMsg(CMidiMsg* msg, DWORD value) { Bind(kRunAudio, msg, value); }
void CTransport::SetRejectLoopTakeMsg(CMidiMsg* msg, DWORD value) { Bind(kRejectLoopTake, msg, value); }
void CTransport::SetLoopInMsg(CMidiMsg* msg, DWORD value) { Bind(kLoopIn, msg, value); }
void CTransport::SetLoopOutMsg(CMidiMsg* msg, DWORD value) { Bind(kLoopOut, msg, value); }
void CTransport::SetPunchInMsg(CMidiMsg* msg, DWORD value) { Bind(kPunchIn, msg, value); }
void CTransport::SetPunchOutMsg(CMidiMsg* msg, DWORD value) { Bind(kPunchOut, msg, value); }
void CTransport::SetGoBeginningMsg(CMidiMsg* msg, DWORD value) { Bind(kGoBeginning, msg, value); }
void CTransport::SetGoEndMsg(CMidiMsg* msg, DWORD value) { Bind(kGoEnd, msg, value); }
void CTransport::SetJogForwardMsg(CMidiMsg* msg, DWORD value) { Bind(kJogForward, msg, value); }
void CTransport::SetJogBackMsg(CMidiMsg* msg, DWORD value) { Bind(kJogBack, msg, value); }
void CTransport::SetPrevMarkerMsg(CMidiMsg* msg, DWORD value) { Bind(kPrevMarker, msg, value); }
void CTransport::SetNextMarkerMsg(CMidiMsg* msg, DWORD value) { Bind(kNextMarker, msg, value); }

// These are two independent bindings, not a pair like a wind's records. One message can serve both
// with different values, say 127 for the press and 0 for the release.
void CTransport::SetHoldMsgs(CMidiMsg* pressMsg, DWORD pressValue, CMidiMsg* releaseMsg, DWORD releaseValue)
{
    Bind(kHoldOn, pressMsg, pressValue);
    Bind(kHoldOff, releaseMsg, releaseValue);
}

void CTransport::Bind(Action action, CMidiMsg* msg, DWORD value)
{
    CMidiMsg* previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        previous = m_actions[action].msg;
        m_actions[action] = CBindingKey{msg, value};
    }
    // Called outside the lock, under which nothing else may be taken. A null message has only
    // cleared the binding.
    if (msg)
        msg->AddListener(this);
    // The new binding is stored by now, so the usage check sees the final state. If kPlay moves
    // from message A to B while kStop is still on A, the transport stays on A. A change of value
    // alone keeps the same message and needs no check.
    if (previous && previous != msg)
        LeaveUnused({previous});
}

void CTransport::LeaveUnused(const std::set<CMidiMsg*>& msgs)
{
    // A message keeps each listener once: the transport leaves a message only
    // when no other action or wind of it still needs that message.
    for (CMidiMsg* msg : msgs) {
        bool used;
        {
            // Locked for the check alone and released before RemoveListener is called.
            std::lock_guard<std::mutex> lock(m_lock);
            used = UsesMessage(msg);
        }
        if (!used)
            msg->RemoveListener(this);
    }
}

bool CTransport::UsesMessage(CMidiMsg* msg)
{
    for (const CBindingKey& action : m_actions) {
        if (action.msg == msg)
            return true;
    }
    // Winds count too: unbinding an action must not cut off a wind, or its release, that arrives
    // on the same message.
    for (const auto& entry : m_repeats) {
        if (entry.first.msg == msg)
            return true;
    }
    return false;
}

void CTransport::UnbindAll()
{
    // A set, because several actions may share a message that needs to be left only once.
    std::set<CMidiMsg*> bound;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (CBindingKey& action : m_actions) {
            if (action.msg)
                bound.insert(action.msg);
            // Cleared before LeaveUnused runs, which would otherwise find these bindings and stay
            // on every message. Messages that a wind also uses are left later, by RemoveRepeats.
            action = CBindingKey{};
        }
    }
    LeaveUnused(bound);
    // The winds go last: RemoveRepeats unschedules the transport once it has
    // left every message, so that no input can schedule it again.
    RemoveRepeats();
}

// ---- Actions -----------------------------------------------------------------

HRESULT CTransport::OnMsgValue(CMidiMsg* msg, int value)
{
    const DWORD key = static_cast<DWORD>(value);
    // The shared pointer keeps the record usable even if RemoveRepeats drops it meanwhile.
    const std::shared_ptr<RepeatRecord> repeat = FindRepeat(msg, key);
    if (!m_enabled || !m_conditions.AllConditionsHold(m_pSurface)) {
        // A release ends its own wind all the same: ignored, it would leave
        // the wind going until some later release got through.
        if (repeat && repeat->release)
            EndWindOf(repeat);
        return S_FALSE;
    }
    // A release is taken whatever its record's conditions say, so that a wind can end after the
    // state that allowed its press has changed. The input then still goes to the action lookup: an
    // action on the same key ends a wind just started after its first step.
    if (repeat && (repeat->release || repeat->conditions.AllConditionsHold(m_pSurface)))
        TakeRepeat(CBindingKey{msg, key}, repeat);

    IHostTransport* transport = nullptr;
    IHostCommands* commands = nullptr;
    // Stands when either host interface is missing.
    HRESULT hr = E_UNEXPECTED;
    if (m_pSurface && SUCCEEDED(m_pSurface->GetHostTransport(&transport)) && transport
        && SUCCEEDED(m_pSurface->GetHostCommands(&commands)) && commands) {
        Action action;
        hr = FindAction(msg, key, &action) ? RunAction(action, transport, commands) : S_FALSE;
    }
    // Each pointer is tested by itself, since the transport may have been obtained when the
    // commands were not.
    if (commands)
        commands->Release();
    if (transport)
        transport->Release();
    return hr;
}

bool CTransport::FindAction(CMidiMsg* msg, DWORD value, Action* found)
{
    // Only the lookup is locked; the action is handed back by value, so it runs without the lock.
    std::lock_guard<std::mutex> lock(m_lock);
    for (Action action : kTestOrder) {
        if (m_actions[action].Matches(msg, value)) {
            *found = action;
            return true;
        }
    }
    return false;
}

HRESULT CTransport::RunAction(Action action, IHostTransport* transport, IHostCommands* commands)
{
    const ActionEffect& effect = kEffects[action];
    if (effect.kind == kJogBy) {
        Jog(effect.argument);  // ends the wind itself
        return S_OK;
    }
    // Ended before the action, so that no timer step moves the current time while the action runs
    // or after it. A loop or punch mark, for example, is then read from a time the wind no longer
    // changes.
    StopRepeat();
    switch (effect.kind) {
    case kSetFlag: return transport->SetTransportFlag(effect.number, effect.argument);
    case kToggleFlag: {
        BOOL on = FALSE;
        const HRESULT hr = transport->GetTransportFlag(effect.number, &on);
        // An unread flag is not toggled: writing the opposite of a guess could leave it as it was.
        if (FAILED(hr))
            return hr;
        return transport->SetTransportFlag(effect.number, on ? FALSE : TRUE);
    }
    case kRunCommand: return commands->RunCommand(effect.number);
    case kMarkCurrentTime: return SetCurrentTimeMark(transport, effect.number);
    default: return S_FALSE;
    }
}

HRESULT CTransport::SetCurrentTimeMark(IHostTransport* transport, DWORD mark)
{
    HostTime time{};
    // The format is set before the read to tell the host which one is wanted, and the same record
    // then goes back as the mark.
    time.format = kTimeFormatDouble;
    // Without the current time there is nothing to set the mark to.
    const HRESULT hr = transport->GetTimeMark(kTimeMarkNow, &time);
    if (FAILED(hr))
        return hr;
    return transport->SetTimeMark(mark, &time);
}

// ---- Listener ----------------------------------------------------------------

bool CTransport::AttachListener(CTransportListener* listener)
{
    CTransportListener* none = nullptr;
    // Test and set are one atomic step, so of two listeners attaching at once only one succeeds.
    return m_listener.compare_exchange_strong(none, listener);
}

void CTransport::DetachListener(CTransportListener* listener)
{
    // A copy, because a failed exchange overwrites it. A listener that SetListener has already
    // replaced fails here and leaves its successor in place.
    CTransportListener* expected = listener;
    m_listener.compare_exchange_strong(expected, nullptr);
}
