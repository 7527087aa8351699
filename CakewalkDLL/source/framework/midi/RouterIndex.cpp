#include "midi/RouterIndex.h"

#include <new>

#include "midi/MidiMsg.h"
#include "midi/MidiStatus.h"

namespace {

constexpr DWORD kNoSysexPrefix = 0x7FFFFFFF;
constexpr WORD kChannels = 16;
constexpr WORD kEveryStatus = 0xFFFF;

}  // namespace

CRouterIndex::CRouterIndex() : m_lists(kListCount) {}

CRouterIndex::~CRouterIndex()
{
    for (MsgSet* list : m_lists) {
        if (list != nullptr) {
            list->~MsgSet();
            m_memory.deallocate(list, sizeof(MsgSet), alignof(MsgSet));
        }
    }
}

CRouterIndex::MsgSet& CRouterIndex::MakeList(int list)
{
    if (m_lists[list] == nullptr)
        m_lists[list] = new (m_memory.allocate(sizeof(MsgSet), alignof(MsgSet))) MsgSet(&m_memory);
    return *m_lists[list];
}

BYTE CRouterIndex::ShortKey(BYTE status, BYTE data1)
{
    const BYTE kind = status & 0xF0;
    return (kind == kChannelPressureStatus || kind == kPitchBendStatus) ? status : static_cast<BYTE>(status ^ data1);
}

BYTE CRouterIndex::NumberKey(DWORD channel, DWORD number)
{
    return static_cast<BYTE>((((channel & 0x0F) ^ number) & 0x7F) ^ (number >> 8));
}

// The statuses of the short input a message can recognise, as a mask of
// their high nibbles: those of its channel that its kind decodes. A prefixed
// controller also takes note of every other message of its channel (the one
// before its controller must be its prefix); a message on no MIDI channel
// recognises nothing.
WORD CRouterIndex::RecognisedStatuses(const CMidiMsg& msg)
{
    if (msg.GetChannel() >= kChannels)
        return 0;
    auto bit = [](BYTE status) { return static_cast<WORD>(1u << (status >> 4)); };
    switch (msg.GetType()) {
    case CMidiMsg::kController:
    case CMidiMsg::kControllerNumber:
    case CMidiMsg::kController14MsbFirst:
    case CMidiMsg::kController14LsbFirst: return bit(kControlChangeStatus);
    case CMidiMsg::kPrefixedController: return kEveryStatus;
    case CMidiMsg::kPitchBend: return bit(kPitchBendStatus);
    case CMidiMsg::kNote: return bit(kNoteOnStatus) | bit(kNoteOffStatus);
    case CMidiMsg::kChannelPressure: return bit(kChannelPressureStatus);
    case CMidiMsg::kPolyPressure: return bit(kKeyPressureStatus);
    default: return 0;  // NRPN and RPN complete through the parser; SysEx kinds take no short input
    }
}

void CRouterIndex::Filing::FileUnder(BYTE key)
{
    if (keyCount < kMaxKeys)
        keys[keyCount++] = key;
}

template <class Visit>
void CRouterIndex::Filing::ForEachList(Visit&& visit) const
{
    for (int k = 0; k < keyCount; ++k) {
        // Lists belong to buckets: a second key in the first one's bucket
        // adds no list.
        if (k > 0 && (keys[k] & 0x0F) == (keys[0] & 0x0F))
            continue;
        if (byParameter)
            visit(ParamList(keys[k]));
        if (bySysex)
            visit(LongList(keys[k]));
        for (int high = 0; high < 16; ++high) {
            if (shortStatuses & (1u << high))
                visit(ShortList(keys[k], static_cast<BYTE>((high << 4) | channel)));
        }
    }
}

CRouterIndex::Filing CRouterIndex::FilingOf(CMidiMsg* msg)
{
    Filing filing;
    const DWORD channel = msg->GetChannel() & 0x0F;
    const int kind = msg->GetType();
    if (kind == CMidiMsg::kControllerNumber) {
        filing.FileUnder(NumberKey(channel, msg->GetDataByte()));
        filing.byControllerNumber = true;
    } else if (kind == CMidiMsg::kNrpn || kind == CMidiMsg::kRpn) {
        filing.FileUnder(NumberKey(channel, kind == CMidiMsg::kNrpn ? msg->GetNrpnNumber() : msg->GetRpnNumber()));
        filing.byParameter = true;
        return filing;
    } else if (msg->IsShortType()) {
        // Every part it sends, so that a pair is offered its first part too.
        for (int part = 0; part < msg->GetPartCount(); ++part) {
            const DWORD word = msg->MakeShortMsg(0, part);
            filing.FileUnder(ShortKey(static_cast<BYTE>(word & 0xFF), static_cast<BYTE>((word >> 8) & 0xFF)));
        }
        if (kind == CMidiMsg::kNote)
            filing.FileUnder(static_cast<BYTE>((kNoteOffStatus | channel) ^ (msg->GetNote() & 0x7F)));
    } else {
        // SysEx and unknown kinds: the XOR of the prefix. Without a prefix a
        // message is not filed, since no key could pick it out.
        const std::vector<BYTE> prefix = msg->GetSysexPrefix();
        if (prefix.empty())
            return filing;
        BYTE key = 0;
        for (BYTE b : prefix)
            key ^= b;
        filing.FileUnder(key);
        filing.prefixLength = static_cast<DWORD>(prefix.size());
        filing.bySysex =
            kind == CMidiMsg::kSysex7 || kind == CMidiMsg::kSysex14MsbFirst || kind == CMidiMsg::kSysex14LsbFirst;
        return filing;
    }
    filing.channel = static_cast<BYTE>(channel);
    filing.shortStatuses = RecognisedStatuses(*msg);
    return filing;
}

void CRouterIndex::Enter(CMidiMsg* msg, const Filing& filing)
{
    for (int k = 0; k < filing.keyCount; ++k)
        ++m_keyFilings[filing.keys[k]];
    filing.ForEachList([this, msg](int list) { MakeList(list).Insert(msg); });
    if (filing.prefixLength != 0)
        ++m_prefixLengths[filing.prefixLength];
    if (filing.byControllerNumber)
        ++m_controllerNumberMsgs;
}

void CRouterIndex::Leave(CMidiMsg* msg, const Filing& filing)
{
    for (int k = 0; k < filing.keyCount; ++k)
        --m_keyFilings[filing.keys[k]];
    filing.ForEachList([this, msg](int list) { m_lists[list]->Erase(msg); });
    if (filing.prefixLength != 0) {
        const auto length = m_prefixLengths.find(filing.prefixLength);
        if (--length->second == 0)
            m_prefixLengths.erase(length);
    }
    if (filing.byControllerNumber)
        --m_controllerNumberMsgs;
}

void CRouterIndex::Refile(CMidiMsg* msg, Filing& filing)
{
    Leave(msg, filing);
    filing = FilingOf(msg);
    Enter(msg, filing);
}

void CRouterIndex::RefileChanged()
{
    while (CMidiMsg* msg = m_changed.Take()) {
        const auto found = m_filings.find(msg);
        if (found != m_filings.end())
            Refile(msg, found->second);
    }
}

bool CRouterIndex::Add(CMidiMsg* msg)
{
    RefileChanged();
    if (Contains(msg))
        return false;
    // Watched first, so that a key changed while it is being filed is not missed.
    m_changed.Watch(msg);
    const Filing filing = FilingOf(msg);
    Enter(msg, filing);
    m_filings.emplace(msg, filing);
    return true;
}

bool CRouterIndex::Remove(CMidiMsg* msg)
{
    const auto found = m_filings.find(msg);
    if (found != m_filings.end())
        m_changed.Unwatch(msg);
    RefileChanged();
    if (found == m_filings.end())
        return false;
    Leave(msg, found->second);
    m_filings.erase(found);
    return true;
}

void CRouterIndex::RebuildFiling()
{
    while (m_changed.Take() != nullptr) {
    }
    for (auto& entry : m_filings)
        Refile(entry.first, entry.second);
}

DWORD CRouterIndex::GetMinSysexPrefixLength() const
{
    return m_prefixLengths.empty() ? kNoSysexPrefix : m_prefixLengths.begin()->first;
}
