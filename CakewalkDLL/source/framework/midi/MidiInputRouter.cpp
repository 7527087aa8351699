#include "midi/MidiInputRouter.h"

#include "midi/MidiMsg.h"
#include "midi/MidiStatus.h"
#include "state/StateMgr.h"
#include "surface/ControlSurface.h"

namespace {

bool IsControllerStatus(BYTE status) { return (status & 0xF0) == kControlChangeStatus; }

}  // namespace

CMidiInputRouter::CMidiInputRouter(CControlSurface* owner) : m_pSurface(owner) {}

CMidiInputRouter::~CMidiInputRouter() = default;

int CMidiInputRouter::AddMsg(CMidiMsg* msg)
{
    if (msg == nullptr)
        return 0;
    CCritSecLock lock(m_lock);
    if (m_index.Add(msg))
        return 1;
    m_index.RebuildFiling();
    return 0;
}

int CMidiInputRouter::RemoveMsg(CMidiMsg* msg)
{
    if (msg == nullptr)
        return 0;
    CCritSecLock lock(m_lock);
    if (m_index.Remove(msg))
        return 1;
    m_index.RebuildFiling();
    return 0;
}

void CMidiInputRouter::RebuildBuckets()
{
    CCritSecLock lock(m_lock);
    m_index.RebuildFiling();
}

DWORD CMidiInputRouter::GetInputCounter() const
{
    CCritSecLock lock(m_lock);
    return m_inputCounter;
}

DWORD CMidiInputRouter::GetMinSysexPrefixLength() const
{
    CCritSecLock lock(m_lock);
    return m_index.GetMinSysexPrefixLength();
}

bool CMidiInputRouter::IsRegistered(CMidiMsg* msg) const
{
    CCritSecLock lock(m_lock);
    return m_index.Contains(msg);
}

void CMidiInputRouter::OfferShort(BYTE key, DWORD id, DWORD message)
{
    if (m_index.Admits(key))
        m_index.ShortMsgs(key, static_cast<BYTE>(message & 0xFF)).Walk([id, message](CMidiMsg* msg) {
            msg->OnShortMsg(id, message);
        });
}

void CMidiInputRouter::OfferParamAndNormal(DWORD id, DWORD message)
{
    const BYTE status = static_cast<BYTE>(message & 0xFF);
    if (IsControllerStatus(status)) {
        // Its completions are offered with this message's id; their state
        // changes are applied after the normal pass.
        const DWORD outerId = m_paramInputId;
        const bool outerPass = m_inParamPass;
        m_paramInputId = id;
        m_inParamPass = true;
        OnControlChange(message, 0);
        m_paramInputId = outerId;
        m_inParamPass = outerPass;
    }
    OfferShort(CRouterIndex::ShortKey(status, static_cast<BYTE>((message >> 8) & 0xFF)), id, message);
}

void CMidiInputRouter::FlushStates()
{
    CStateMgr* states = m_pSurface != nullptr ? m_pSurface->GetStateMgr() : nullptr;
    if (states != nullptr)
        states->FlushStates();
}

// All passes of one short message offer it with the same input id, so that a
// message reached by two passes (a controller-number message whose bucket is
// also admitted by the normal pass) is notified once.
void CMidiInputRouter::OnShortMsg(DWORD message)
{
    const BYTE status = static_cast<BYTE>(message & 0xFF);
    DWORD id = 0;
    bool numberPass = false;
    {
        CCritSecLock lock(m_lock);
        id = m_inputCounter++;
        numberPass = IsControllerStatus(status) && m_index.HasControllerNumberMsgs();
        if (numberPass) {
            const BYTE data2 = static_cast<BYTE>((message >> 16) & 0xFF);
            OfferShort(static_cast<BYTE>(((status & 0x0F) ^ data2) & 0x7F), id, message);
        } else {
            OfferParamAndNormal(id, message);
        }
    }
    if (numberPass) {
        FlushStates();
        CCritSecLock lock(m_lock);
        OfferParamAndNormal(id, message);
    }
    FlushStates();
}

// Called from OnControlChange: inside OnShortMsg with that message's id,
// otherwise as an input of its own.
void CMidiInputRouter::OnParamComplete(int kind, DWORD number, DWORD channel, DWORD value, DWORD port)
{
    CCritSecLock lock(m_lock);
    const DWORD id = m_inParamPass ? m_paramInputId : m_inputCounter++;
    const BYTE key = CRouterIndex::NumberKey(channel, number);
    if (m_index.Admits(key))
        m_index.ParamMsgs(key).Walk([&](CMidiMsg* msg) { msg->OnParamNumber(id, kind, number, channel, value, port); });
}

// Every prefix length from the shortest registered one up to the whole
// message is tried, shortest first, all with one input id, so a SysEx message
// notifies at most once per input.
void CMidiInputRouter::OnLongMsg(DWORD length, const BYTE* bytes)
{
    DWORD id = 0;
    DWORD minPrefix = 0;
    {
        CCritSecLock lock(m_lock);
        id = m_inputCounter++;
        minPrefix = m_index.GetMinSysexPrefixLength();
    }
    if (length == 0 || bytes == nullptr)
        return;
    BYTE key = 0;
    for (DWORD i = 0; i < length; ++i) {
        key ^= bytes[i];
        if (i + 1 < minPrefix)
            continue;
        {
            CCritSecLock lock(m_lock);
            if (m_index.Admits(key))
                m_index.LongMsgs(key).Walk([&](CMidiMsg* msg) { msg->OnLongMsg(id, length, bytes); });
        }
        FlushStates();
    }
}
