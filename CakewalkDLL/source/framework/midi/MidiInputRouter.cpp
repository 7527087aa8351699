#include "midi/MidiInputRouter.h"

#include <vector>

#include "midi/MidiMsg.h"
#include "state/StateMgr.h"
#include "surface/ControlSurface.h"

namespace {

bool IsControllerStatus(BYTE status) { return (status & 0xF0) == 0xB0; }

// Channel pressure and pitch bend are keyed by their status alone, every
// other short message by its status XOR its first data byte.
BYTE ShortKey(BYTE status, BYTE data1)
{
    const BYTE kind = status & 0xF0;
    return (kind == 0xD0 || kind == 0xE0) ? status : static_cast<BYTE>(status ^ data1);
}

// Controller-number messages and NRPN/RPN numbers share one key form.
BYTE NumberKey(DWORD channel, DWORD number)
{
    return static_cast<BYTE>((((channel & 0x0F) ^ number) & 0x7F) ^ (number >> 8));
}

}  // namespace

CMidiInputRouter::CMidiInputRouter(CControlSurface* owner) : m_pSurface(owner) {}

CMidiInputRouter::~CMidiInputRouter() = default;

int CMidiInputRouter::AddMsg(CMidiMsg* msg)
{
    if (msg == nullptr)
        return 0;
    CCritSecLock lock(m_lock);
    const bool added = m_registered.insert(msg).second;
    RebuildBuckets();
    return added ? 1 : 0;
}

int CMidiInputRouter::RemoveMsg(CMidiMsg* msg)
{
    if (msg == nullptr)
        return 0;
    CCritSecLock lock(m_lock);
    const bool removed = m_registered.erase(msg) != 0;
    RebuildBuckets();
    return removed ? 1 : 0;
}

void CMidiInputRouter::RebuildBuckets()
{
    CCritSecLock lock(m_lock);
    m_bucketMask = 0;
    for (Bucket& bucket : m_buckets) {
        bucket.keyMask = 0;
        bucket.msgs.clear();
    }
    m_controllerNumberMsgs = false;
    m_minPrefixLength = 0x7FFFFFFF;
    for (CMidiMsg* msg : m_registered)
        FileMsg(msg);
}

void CMidiInputRouter::FileMsg(CMidiMsg* msg)
{
    const DWORD channel = msg->GetChannel() & 0x0F;
    switch (msg->GetType()) {
    case CMidiMsg::kControllerNumber:
        FileUnder(msg, NumberKey(channel, msg->GetDataByte()));
        m_controllerNumberMsgs = true;
        return;
    case CMidiMsg::kNrpn: FileUnder(msg, NumberKey(channel, msg->GetNrpnNumber())); return;
    case CMidiMsg::kRpn: FileUnder(msg, NumberKey(channel, msg->GetRpnNumber())); return;
    default: break;
    }
    if (msg->IsShortType()) {
        // Every part it sends, so that a pair is offered its first part too.
        for (int part = 0; part < msg->GetPartCount(); ++part) {
            const DWORD word = msg->MakeShortMsg(0, part);
            FileUnder(msg, ShortKey(static_cast<BYTE>(word & 0xFF), static_cast<BYTE>((word >> 8) & 0xFF)));
        }
        if (msg->GetType() == CMidiMsg::kNote) {
            FileUnder(msg, static_cast<BYTE>((0x80 | channel) ^ (msg->GetNote() & 0x7F)));
        }
        return;
    }
    // SysEx and unknown kinds: the XOR of the prefix. Without a prefix a
    // message is not filed, since no key could pick it out.
    const std::vector<BYTE> prefix = msg->GetSysexPrefix();
    if (prefix.empty())
        return;
    BYTE key = 0;
    for (BYTE b : prefix)
        key ^= b;
    FileUnder(msg, key);
    if (prefix.size() < m_minPrefixLength)
        m_minPrefixLength = static_cast<DWORD>(prefix.size());
}

void CMidiInputRouter::FileUnder(CMidiMsg* msg, BYTE key)
{
    Bucket& bucket = m_buckets[key & 0x0F];
    m_bucketMask |= static_cast<WORD>(1u << (key & 0x0F));
    bucket.keyMask |= static_cast<WORD>(1u << (key >> 4));
    bucket.msgs.insert(msg);
}

bool CMidiInputRouter::Admits(BYTE key) const
{
    return (m_bucketMask & (1u << (key & 0x0F))) != 0 && (m_buckets[key & 0x0F].keyMask & (1u << (key >> 4))) != 0;
}

DWORD CMidiInputRouter::NextInputId()
{
    CCritSecLock lock(m_lock);
    return m_inputCounter++;
}

DWORD CMidiInputRouter::GetInputCounter() const
{
    CCritSecLock lock(m_lock);
    return m_inputCounter;
}

DWORD CMidiInputRouter::GetMinSysexPrefixLength() const
{
    CCritSecLock lock(m_lock);
    return m_minPrefixLength;
}

bool CMidiInputRouter::IsRegistered(CMidiMsg* msg) const
{
    CCritSecLock lock(m_lock);
    return m_registered.count(msg) != 0;
}

void CMidiInputRouter::DispatchShort(BYTE key, DWORD id, DWORD message)
{
    CCritSecLock lock(m_lock);
    if (!Admits(key))
        return;
    const Bucket& bucket = m_buckets[key & 0x0F];
    const std::vector<CMidiMsg*> offered(bucket.msgs.begin(), bucket.msgs.end());
    for (CMidiMsg* msg : offered) {
        if (m_registered.count(msg) != 0)
            msg->OnShortMsg(id, message);
    }
}

void CMidiInputRouter::DispatchLong(BYTE key, DWORD id, DWORD length, const BYTE* bytes)
{
    CCritSecLock lock(m_lock);
    if (!Admits(key))
        return;
    const Bucket& bucket = m_buckets[key & 0x0F];
    const std::vector<CMidiMsg*> offered(bucket.msgs.begin(), bucket.msgs.end());
    for (CMidiMsg* msg : offered) {
        if (m_registered.count(msg) != 0)
            msg->OnLongMsg(id, length, bytes);
    }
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
    const BYTE data1 = static_cast<BYTE>((message >> 8) & 0xFF);
    const BYTE data2 = static_cast<BYTE>((message >> 16) & 0xFF);
    const DWORD id = NextInputId();

    if (IsControllerStatus(status)) {
        bool numberPass = false;
        {
            CCritSecLock lock(m_lock);
            numberPass = m_controllerNumberMsgs;
        }
        if (numberPass) {
            DispatchShort(static_cast<BYTE>(((status & 0x0F) ^ data2) & 0x7F), id, message);
            FlushStates();
        }
        // The parameter pass; its state changes are applied after the normal pass.
        CCritSecLock lock(m_lock);
        const DWORD outerId = m_paramInputId;
        const bool outerPass = m_inParamPass;
        m_paramInputId = id;
        m_inParamPass = true;
        OnControlChange(message, 0);
        m_paramInputId = outerId;
        m_inParamPass = outerPass;
    }

    DispatchShort(ShortKey(status, data1), id, message);
    FlushStates();
}

// Called from OnControlChange: inside OnShortMsg with that message's id,
// otherwise as an input of its own.
void CMidiInputRouter::OnParamComplete(int kind, DWORD number, DWORD channel, DWORD value, DWORD port)
{
    CCritSecLock lock(m_lock);
    const DWORD id = m_inParamPass ? m_paramInputId : NextInputId();
    const BYTE key = NumberKey(channel, number);
    if (!Admits(key))
        return;
    const Bucket& bucket = m_buckets[key & 0x0F];
    const std::vector<CMidiMsg*> offered(bucket.msgs.begin(), bucket.msgs.end());
    for (CMidiMsg* msg : offered) {
        if (m_registered.count(msg) != 0)
            msg->OnParamNumber(id, kind, number, channel, value, port);
    }
}

// Every prefix length from the shortest registered one up to the whole
// message is tried, shortest first, all with one input id, so a SysEx message
// notifies at most once per input.
void CMidiInputRouter::OnLongMsg(DWORD length, const BYTE* bytes)
{
    const DWORD id = NextInputId();
    if (length == 0 || bytes == nullptr)
        return;
    const DWORD minPrefix = GetMinSysexPrefixLength();
    BYTE key = 0;
    for (DWORD i = 0; i < length; ++i) {
        key ^= bytes[i];
        if (i + 1 >= minPrefix) {
            DispatchLong(key, id, length, bytes);
            FlushStates();
        }
    }
}
