/*
 * Sends and recognises one configurable MIDI message. Outgoing values become one to four short
 * messages, or a SysEx block of prefix, payload and suffix, and pass an optional duplicate filter
 * on their way to the owner. Incoming messages are offered by the router with an input id; the
 * decoder for the configured kind extracts a value, which is stored and passed to the listeners.
 * The message is registered with the router only while it has listeners, and setters that affect
 * how it is found there report the change through m_refileLink. Where both locks are needed, the
 * router's dispatch lock is taken before m_lock.
 */
#include "midi/MidiMsg.h"

#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "midi/Abbreviate.h"
#include "midi/MidiControllers.h"
#include "midi/MidiInputRouter.h"
#include "midi/MidiMsgListener.h"
#include "midi/MidiStatus.h"
#include "midi/SevenBitText.h"
#include "midi/UnitRange.h"
#include "surface/ControlSurface.h"

namespace {

// A short message word; data bytes are cut to 7 bits so that an oversized
// number can never turn into a status byte of the next part.
DWORD ShortWord(BYTE status, DWORD data1, DWORD data2)
{
    // The status sits in the lowest byte and the data bytes above it: status 0xB0 with data 7 and
    // 100 gives 0x6407B0.
    return status | ((data1 & 0x7F) << 8) | ((data2 & 0x7F) << 16);
}

BYTE StatusOf(DWORD message) { return static_cast<BYTE>(message & 0xFF); }
BYTE Data1Of(DWORD message) { return static_cast<BYTE>((message >> 8) & 0xFF); }
BYTE Data2Of(DWORD message) { return static_cast<BYTE>((message >> 16) & 0xFF); }
// Status and first data byte: what "the message offered just before" is
// compared by for controller pairs.
DWORD StatusAndData1(DWORD message) { return message & 0xFFFF; }

// Memory from CoTaskMemAlloc has to go back through CoTaskMemFree, so the unique_ptr in
// SendLongPayload needs this deleter instead of delete.
struct TaskMemFree {
    void operator()(BYTE* bytes) const { CoTaskMemFree(bytes); }
};

}  // namespace

// The owner may be null: short sends then only record their value, long sends return E_UNEXPECTED,
// and listeners are kept without any router registration.
CMidiMsg::CMidiMsg(CControlSurface* owner) : m_pOwner(owner) {}

CMidiMsg::~CMidiMsg() = default;

HRESULT CMidiMsg::SetType(int kind)
{
    // The value range of each kind: 7 bits, 14 bits, or none for text.
    const DWORD k7 = 127, k14 = 16383, kNone = 0;
    // Indexed by kind, so the entries must stay in the order of the kind constants from
    // kController to kPolyPressure.
    static const DWORD kMaxValues[] = {k7, k7, k7, k14, k14, k14, k14, k7, k14, k14, kNone, k14, k7, k7, k7};
    const bool known = kind >= kController && kind <= kPolyPressure;
    {
        CCritSecLock lock(m_lock);
        // An unknown kind is stored too, with m_maxValue left as it was. It has no short parts and
        // no SysEx payload, so sending returns S_FALSE and no input is recognised.
        m_kind = kind;
        if (known) {
            m_maxValue = kMaxValues[kind];
            KeepRoomForLastSent();
        }
    }
    // Called after m_lock is released: the order is dispatch lock first, then m_lock, so filing
    // work should not start with m_lock held.
    m_refileLink.KeysChanged(this);
    return known ? S_OK : E_INVALIDARG;
}

HRESULT CMidiMsg::SetController(WORD controller)
{
    m_controller = controller;
    m_refileLink.KeysChanged(this);
    return S_OK;
}
HRESULT CMidiMsg::SetLsbController(WORD controller)
{
    m_secondController = controller;
    m_refileLink.KeysChanged(this);
    return S_OK;
}
HRESULT CMidiMsg::SetDataByte(WORD dataByte)
{
    m_dataByte = dataByte;
    m_refileLink.KeysChanged(this);
    return S_OK;
}
HRESULT CMidiMsg::SetPrefixValue(WORD value)
{
    // MakeShortMsg reads this both when the prefix is sent and when DecodeShortMsg looks for it,
    // so one setting governs both directions.
    m_prefixValue = value;
    return S_OK;
}
HRESULT CMidiMsg::SetPrefixController(WORD controller)
{
    m_prefixController = controller;
    m_refileLink.KeysChanged(this);
    return S_OK;
}
HRESULT CMidiMsg::SetNote(WORD note)
{
    m_note = note;
    m_refileLink.KeysChanged(this);
    return S_OK;
}
HRESULT CMidiMsg::SetNrpnNumber(WORD number)
{
    m_nrpnNumber = number;
    m_refileLink.KeysChanged(this);
    return S_OK;
}
HRESULT CMidiMsg::SetRpnNumber(WORD number)
{
    m_rpnNumber = number;
    m_refileLink.KeysChanged(this);
    return S_OK;
}
HRESULT CMidiMsg::SetChannel(WORD channel)
{
    m_channel = channel;
    m_refileLink.KeysChanged(this);
    return S_OK;
}
HRESULT CMidiMsg::SetPort(WORD port)
{
    m_port = port;
    return S_OK;
}
HRESULT CMidiMsg::SetTextLength(DWORD length)
{
    CCritSecLock lock(m_lock);
    m_textLength = length;
    KeepRoomForLastSent();
    return S_OK;
}
HRESULT CMidiMsg::SetReservedTail(DWORD tail)
{
    m_reservedTail = tail;
    return S_OK;
}
HRESULT CMidiMsg::SetPadChar(BYTE pad)
{
    m_padChar = pad;
    return S_OK;
}
HRESULT CMidiMsg::SetAbbreviate(BOOL on)
{
    m_abbreviate = on;
    return S_OK;
}

HRESULT CMidiMsg::SetSuppressDuplicates(BOOL on)
{
    CCritSecLock lock(m_lock);
    m_suppressDuplicates = on;
    return S_OK;
}

namespace {

// The widest text field laid out on the stack: the display's whole line (40
// characters) and every narrower field.
const DWORD kTextFieldOnStack = 64;

// A null pointer is refused even with length 0 and leaves the held bytes alone; clearing takes a
// non-null pointer with length 0 and answers S_FALSE.
HRESULT StoreFraming(TaskMemBytes& target, const BYTE* bytes, DWORD length)
{
    if (bytes == nullptr)
        return E_POINTER;
    if (length == 0) {
        target.Reset();
        return S_FALSE;
    }
    // Framing of the size held is copied over it (a ring's mode changes on
    // MIDI input); a failed allocation leaves nothing held.
    return target.Assign(bytes, length) ? S_OK : E_OUTOFMEMORY;
}

// Getters hand out a copy because a setter may replace the held bytes as soon as m_lock is
// released.
std::vector<BYTE> CopyOf(const TaskMemBytes& bytes)
{
    return std::vector<BYTE>(bytes.Data(), bytes.Data() + bytes.Size());
}

}  // namespace

HRESULT CMidiMsg::SetSysexPrefix(const BYTE* bytes, DWORD length)
{
    HRESULT hr = S_OK;
    {
        CCritSecLock lock(m_lock);
        hr = StoreFraming(m_sysexPrefix, bytes, length);
        KeepRoomForLastSent();
    }
    // Only a null pointer leaves the prefix untouched. Even a failed allocation changes it, to
    // nothing held, so the message must be filed again in that case too.
    if (hr != E_POINTER)
        m_refileLink.KeysChanged(this);
    return hr;
}

HRESULT CMidiMsg::SetSysexSuffix(const BYTE* bytes, DWORD length)
{
    // No refiling here: the router looks SysEx messages up by their leading bytes, and the suffix
    // is compared only in OnLongMsg.
    CCritSecLock lock(m_lock);
    const HRESULT hr = StoreFraming(m_sysexSuffix, bytes, length);
    KeepRoomForLastSent();
    return hr;
}

// Called under m_lock whenever the kind, text length or framing changes, to reserve the block that
// SendAssembled records into. A 5-byte prefix, a 14-bit payload and a 1-byte suffix reserve 8
// bytes. Short kinds need none, since their duplicate check keeps just the value.
void CMidiMsg::KeepRoomForLastSent()
{
    DWORD payload = 0;
    switch (m_kind) {
    case kSysex7: payload = 1; break;
    case kSysex14MsbFirst:
    case kSysex14LsbFirst: payload = 2; break;
    case kSysexText: payload = m_textLength; break;  // 0: texts of any length
    default: return;
    }
    if (payload == 0)
        return;
    m_lastLongSent.Reserve(m_sysexPrefix.Size() + payload + m_sysexSuffix.Size());
}

std::vector<BYTE> CMidiMsg::GetSysexPrefix() const
{
    CCritSecLock lock(m_lock);
    return CopyOf(m_sysexPrefix);
}

std::vector<BYTE> CMidiMsg::GetSysexSuffix() const
{
    CCritSecLock lock(m_lock);
    return CopyOf(m_sysexSuffix);
}

bool CMidiMsg::IsShortType() const
{
    // The short kinds form two ranges with the SysEx kinds between them, so a new kind constant
    // must be placed with this test in mind.
    return (m_kind >= kController && m_kind <= kRpn) || (m_kind >= kPitchBend && m_kind <= kPolyPressure);
}

// Zero for SysEx and unknown kinds, which makes MakeShortMsg return 0 for every part of them.
int CMidiMsg::GetPartCount() const
{
    switch (m_kind) {
    case kController:
    case kControllerNumber:
    case kPitchBend:
    case kNote:
    case kChannelPressure:
    case kPolyPressure: return 1;
    case kPrefixedController:
    case kController14MsbFirst:
    case kController14LsbFirst: return 2;
    case kNrpn:
    case kRpn: return 4;
    default: return 0;
    }
}

// Builds one part of the message from the current settings. The value is split into 7-bit halves:
// 1000 gives high 7 and low 104. DecodeShortMsg also calls this for part 0, to know the exact
// prefix it waits for.
DWORD CMidiMsg::MakeShortMsg(DWORD value, int part) const
{
    if (part < 0 || part >= GetPartCount())
        return 0;
    const BYTE c = static_cast<BYTE>(m_channel & 0x0F);
    const BYTE cc = kControlChangeStatus | c;
    const DWORD low = value & 0x7F;
    const DWORD high = (value >> 7) & 0x7F;
    switch (m_kind) {
    case kController: return ShortWord(cc, m_controller, low);
    // Here the value travels as the controller number, and the fixed m_dataByte takes the second
    // data byte.
    case kControllerNumber: return ShortWord(cc, low, m_dataByte);
    case kPrefixedController:
        return part == 0 ? ShortWord(cc, m_prefixController, m_prefixValue) : ShortWord(cc, m_controller, low);
    case kController14MsbFirst:
        return part == 0 ? ShortWord(cc, m_controller, high) : ShortWord(cc, m_secondController, low);
    case kController14LsbFirst:
        return part == 0 ? ShortWord(cc, m_controller, low) : ShortWord(cc, m_secondController, high);
    case kNrpn:
    case kRpn: {
        // The number's MSB goes first: a selection MSB resets the LSB in any
        // receiver's parser (ours included), so LSB-first would lose it.
        const DWORD number = m_kind == kNrpn ? m_nrpnNumber : m_rpnNumber;
        const BYTE msbController = m_kind == kNrpn ? kNrpnNumberMsb : kRpnNumberMsb;
        const BYTE lsbController = m_kind == kNrpn ? kNrpnNumberLsb : kRpnNumberLsb;
        switch (part) {
        case 0: return ShortWord(cc, msbController, number >> 7);
        // The number is passed whole because ShortWord keeps its low 7 bits: 300 goes out as MSB 2
        // and LSB 44.
        case 1: return ShortWord(cc, lsbController, number);
        case 2: return ShortWord(cc, kDataEntryMsb, high);
        default: return ShortWord(cc, kDataEntryLsb, low);
        }
    }
    case kPitchBend: return ShortWord(kPitchBendStatus | c, low, high);
    case kNote: return ShortWord(kNoteOnStatus | c, m_note, low);
    case kChannelPressure: return ShortWord(kChannelPressureStatus | c, low, 0);
    case kPolyPressure: return ShortWord(kKeyPressureStatus | c, m_note, low);
    default: return 0;
    }
}

HRESULT CMidiMsg::SendValue(DWORD value)
{
    // For short kinds the duplicate test compares the value alone, not the words built from it.
    // After a change of controller or channel, ResetLastSent is needed before the same value goes
    // out again.
    if (IsShortType()) {
        CCritSecLock lock(m_lock);
        if (m_suppressDuplicates && value == m_lastShortSent)
            return S_OK;
        // Recorded whether or not suppression is on, so switching it on later already filters a
        // repeat of the last short value.
        m_lastShortSent = value;
        if (m_pOwner == nullptr)
            return S_OK;
        // The parts go out whole, whatever other message is sent meanwhile.
        CCritSecLock whole(m_pOwner->GetMidiOutLock());
        const int parts = GetPartCount();
        for (int part = 0; part < parts; ++part)
            m_pOwner->MidiOutShortMsg(MakeShortMsg(value, part));
        return S_OK;
    }
    switch (m_kind) {
    case kSysex7: {
        const BYTE payload[1] = {static_cast<BYTE>(value & 0x7F)};
        return SendLongPayload(1, payload);
    }
    case kSysex14MsbFirst: {
        const BYTE payload[2] = {static_cast<BYTE>((value >> 7) & 0x7F), static_cast<BYTE>(value & 0x7F)};
        return SendLongPayload(2, payload);
    }
    case kSysex14LsbFirst: {
        const BYTE payload[2] = {static_cast<BYTE>(value & 0x7F), static_cast<BYTE>((value >> 7) & 0x7F)};
        return SendLongPayload(2, payload);
    }
    default: return S_FALSE;
    }
}

// Scales a position to the kind's range and rounds to the nearest step: 0.5 gives 63.5 + 0.5 = 64
// for a 7-bit kind and 8192 for a 14-bit one, the usual MIDI centre values.
HRESULT CMidiMsg::SendFloat(float position)
{
    const float f = ClampToUnit(position);
    const double scaled = static_cast<double>(static_cast<float>(m_maxValue) * f) + 0.5;
    DWORD value = static_cast<DWORD>(scaled);
    if (value > m_maxValue)
        value = m_maxValue;
    return SendValue(value);
}

// With a text length of 0 the text is sent at its own length, without padding or shortening.
// Otherwise exactly m_textLength characters go out, whatever the length of the text.
HRESULT CMidiMsg::SendText(DWORD length, const char* text)
{
    if (m_kind != kSysexText)
        return S_FALSE;
    if (text == nullptr && length > 0)
        return E_POINTER;
    // Read once, so that the buffer size, the text width and the length sent agree with each other
    // throughout the call.
    const DWORD fieldLength = m_textLength;
    if (fieldLength == 0)
        return SendLongPayload(length, reinterpret_cast<const BYTE*>(text));
    // Abbreviate takes its width as an int, so a wider field cannot be passed on.
    if (fieldLength > 0x7FFFFFFF)
        return E_INVALIDARG;

    // The last characters of the field are kept free of text. With a field of 40 and a tail of 2,
    // a 50-character text is fitted into 38 and two pad characters follow; a tail longer than the
    // field leaves no room for text.
    const DWORD tail = m_reservedTail < fieldLength ? m_reservedTail : fieldLength;
    const DWORD width = fieldLength - tail;
    // The surface's fields are laid out on the stack; only a wider one takes
    // a block of its own.
    char onStack[kTextFieldOnStack];
    std::unique_ptr<char[]> onHeap;
    char* field = onStack;
    if (fieldLength > sizeof onStack) {
        onHeap.reset(new (std::nothrow) char[fieldLength]);
        if (!onHeap)
            return E_OUTOFMEMORY;
        field = onHeap.get();
    }
    // Padding the whole field first covers both the space after a short text and the reserved
    // tail, which the copies below do not reach.
    std::memset(field, m_padChar, fieldLength);
    if (length <= width) {
        if (length > 0)
            std::memcpy(field, text, length);
    } else if (m_abbreviate) {
        const int sourceLength = length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(length);
        Abbreviate(text, sourceLength, field, static_cast<int>(width), static_cast<char>(m_padChar));
    } else {
        std::memcpy(field, text, width);
    }
    return SendLongPayload(fieldLength, reinterpret_cast<const BYTE*>(field));
}

HRESULT CMidiMsg::SendLongPayload(DWORD length, const BYTE* payload)
{
    if (payload == nullptr && length > 0)
        return E_POINTER;
    CCritSecLock lock(m_lock);
    // Added in 64 bits because the sum of three DWORD lengths could wrap and yield a buffer that
    // is too small. The total must still fit the DWORD passed to SendAssembled.
    const ULONGLONG total =
        static_cast<ULONGLONG>(m_sysexPrefix.Size()) + length + static_cast<ULONGLONG>(m_sysexSuffix.Size());
    if (total > 0xFFFFFFFFull)
        return E_OUTOFMEMORY;

    std::unique_ptr<BYTE, TaskMemFree> temporary;
    // The member buffer is shared by all long sends of this message, so m_lock stays held until
    // SendAssembled has returned. Larger messages use a temporary block, freed on return.
    BYTE* bytes = m_sendBuffer;
    if (total > sizeof(m_sendBuffer)) {
        temporary.reset(static_cast<BYTE*>(CoTaskMemAlloc(static_cast<SIZE_T>(total))));
        if (!temporary)
            return E_OUTOFMEMORY;
        bytes = temporary.get();
    }
    BYTE* at = bytes;
    // The framing is copied unchanged, because F0 and F7 have the top bit set; only the payload is
    // made 7-bit. Prefix F0 7D, payload 05 and suffix F7 give F0 7D 05 F7.
    if (m_sysexPrefix.Size() > 0)
        std::memcpy(at, m_sysexPrefix.Data(), m_sysexPrefix.Size());
    at += m_sysexPrefix.Size();
    // The payload sits between F0 and F7: host texts are made 7-bit here,
    // whichever message or field they go out on.
    CopySevenBit(at, payload, length);
    at += length;
    if (m_sysexSuffix.Size() > 0)
        std::memcpy(at, m_sysexSuffix.Data(), m_sysexSuffix.Size());

    return SendAssembled(static_cast<DWORD>(total), bytes);
}

// Called under m_lock with the assembled message.
HRESULT CMidiMsg::SendAssembled(DWORD total, BYTE* bytes)
{
    // Unlike the short kinds, this compares the whole message, framing included, so the same value
    // under a new prefix goes out.
    if (m_suppressDuplicates) {
        if (m_lastLongSent.Equals(bytes, total))
            return S_OK;
        // When the copy cannot be made nothing is held, so the next send
        // simply goes out again.
        m_lastLongSent.Assign(bytes, total);
    }
    return m_pOwner != nullptr ? m_pOwner->MidiOutLongMsg(total, bytes) : E_UNEXPECTED;
}

// Makes the next send go out even if it repeats the last one. The short marker, 0xFFFFFFFF, lies
// outside the value range of every kind.
void CMidiMsg::ResetLastSent()
{
    CCritSecLock lock(m_lock);
    // Keeps the block for the next send, which has the same size.
    m_lastLongSent.Forget();
    m_lastShortSent = static_cast<DWORD>(-1);
}

// Decodes by kind and keeps the pair state of kinds 2 to 4; true when the
// listeners are to be told m_value.
bool CMidiMsg::DecodeShortMsg(DWORD message, DWORD* value)
{
    const BYTE kind = StatusOf(message) & 0xF0;
    const BYTE d1 = Data1Of(message);
    const BYTE d2 = Data2Of(message);
    const bool controller = kind == kControlChangeStatus;
    // Taken before the cases below overwrite it: the pair kinds judge a message by the one offered
    // before it.
    const DWORD previous = m_lastRawMsg;
    const bool hasPrevious = m_hasLastRawMsg;

    switch (m_kind) {
    case kController:
        if (!controller || d1 != m_controller)
            return false;
        *value = d2;
        return true;
    case kControllerNumber:
        if (!controller || d2 != m_dataByte)
            return false;
        *value = d1;
        return true;
    case kPrefixedController: {
        // The prefix must match in status, controller and value, and be the message offered
        // directly before. Every message that gets this far is remembered, controller or not, so
        // anything in between breaks the pair.
        const bool afterPrefix = hasPrevious && previous == (MakeShortMsg(0, 0) & 0xFFFFFF);
        m_lastRawMsg = message & 0xFFFFFF;
        m_hasLastRawMsg = true;
        if (!controller || d1 != m_controller || !afterPrefix)
            return false;
        *value = d2;
        return true;
    }
    case kController14MsbFirst:
    case kController14LsbFirst: {
        // Tested before remembering, so only controllers count as the previous message here; a
        // note between the two halves does not separate them.
        if (!controller)
            return false;
        m_lastRawMsg = message & 0xFFFFFF;
        m_hasLastRawMsg = true;
        const bool msbFirst = m_kind == kController14MsbFirst;
        // m_value gathers the pair. The first half replaces it and the second is merged in: MSB
        // first, 7 stores 896, then 104 makes 1000. Listeners hear nothing until the second half.
        if (d1 == m_controller) {
            m_value = msbFirst ? static_cast<DWORD>(d2) << 7 : d2;
            return false;
        }
        if (d1 != m_secondController)
            return false;
        m_value |= msbFirst ? d2 : static_cast<DWORD>(d2) << 7;
        // The first half may carry any data, so only status and controller are compared. A second
        // half that is repeated finds itself as the previous message and is not reported.
        const DWORD firstPart = StatusOf(message) | (static_cast<DWORD>(m_controller & 0xFF) << 8);
        if (!hasPrevious || StatusAndData1(previous) != firstPart)
            return false;
        *value = m_value;
        return true;
    }
    case kPitchBend:
        if (kind != kPitchBendStatus)
            return false;
        *value = d1 | (static_cast<DWORD>(d2) << 7);
        return true;
    case kNote:
        // Note-off is reported as 0 whatever its release velocity, the same value that a note-on
        // with velocity 0 gives.
        if ((kind != kNoteOnStatus && kind != kNoteOffStatus) || d1 != m_note)
            return false;
        *value = kind == kNoteOnStatus ? d2 : 0;
        return true;
    case kChannelPressure:
        if (kind != kChannelPressureStatus)
            return false;
        *value = d1;
        return true;
    case kPolyPressure:
        if (kind != kKeyPressureStatus || d1 != m_note)
            return false;
        *value = d2;
        return true;
    default:
        // NRPN and RPN arrive completed through OnParamNumber; SysEx kinds
        // and unknown kinds recognise no short message.
        return false;
    }
}

void CMidiMsg::OnShortMsg(DWORD id, DWORD message)
{
    // One input can be offered in several passes with the same id. The id is recorded only once
    // the message is recognised, so a pass that fails to match does not use up a later one.
    if (id == m_lastInputId)
        return;
    if ((StatusOf(message) & 0x0F) != m_channel)
        return;
    DWORD value = 0;
    if (!DecodeShortMsg(message, &value))
        return;
    m_value = value;
    m_lastInputId = id;
    NotifyListeners();
}

// Recognises SysEx with a one- or two-byte payload; text fields are send-only. The router may
// offer the same input at several prefix lengths, and the id check limits that to one
// notification.
void CMidiMsg::OnLongMsg(DWORD id, DWORD length, const BYTE* bytes)
{
    if (id == m_lastInputId || bytes == nullptr)
        return;
    DWORD payloadLength = 0;
    switch (m_kind) {
    case kSysex7: payloadLength = 1; break;
    case kSysex14MsbFirst:
    case kSysex14LsbFirst: payloadLength = 2; break;
    default: return;
    }
    DWORD value = 0;
    {
        CCritSecLock lock(m_lock);
        const DWORD prefix = m_sysexPrefix.Size();
        const DWORD suffix = m_sysexSuffix.Size();
        // An exact length match comes first, since it keeps the prefix, payload and suffix reads
        // below within the input.
        if (static_cast<ULONGLONG>(length) != static_cast<ULONGLONG>(prefix) + payloadLength + suffix)
            return;
        if (prefix > 0 && std::memcmp(bytes, m_sysexPrefix.Data(), prefix) != 0)
            return;
        if (suffix > 0 && std::memcmp(bytes + prefix + payloadLength, m_sysexSuffix.Data(), suffix) != 0)
            return;
        const DWORD b0 = bytes[prefix];
        switch (m_kind) {
        case kSysex7: value = b0; break;
        case kSysex14MsbFirst: value = (b0 << 7) + bytes[prefix + 1]; break;
        default: value = b0 + (static_cast<DWORD>(bytes[prefix + 1]) << 7); break;
        }
    }
    // m_lock has been released by now, so listeners are not called while it is held.
    m_value = value;
    m_lastInputId = id;
    NotifyListeners();
}

void CMidiMsg::OnParamNumber(DWORD id, int kind, DWORD number, DWORD channel, DWORD value, DWORD port)
{
    if (id == m_lastInputId)
        return;
    // The port is compared only here, because short and long messages are offered without one.
    if (channel != m_channel || port != m_port)
        return;
    // The kind argument has its own numbering, 1 for NRPN and 2 for RPN, separate from the m_kind
    // constants.
    const bool mine = (kind == 1 && m_kind == kNrpn && number == m_nrpnNumber)
                      || (kind == 2 && m_kind == kRpn && number == m_rpnNumber);
    if (!mine)
        return;
    m_value = value;
    m_lastInputId = id;
    NotifyListeners();
}

void CMidiMsg::NotifyListeners()
{
    // A listener may add or remove listeners (its own binding or others')
    // while it is told; the walk keeps to the set as it was.
    const DWORD value = m_value;
    // Value and maximum are read once before the walk, so every listener is told the same pair
    // even if one of them changes this message.
    const DWORD maximum = m_maxValue;
    m_listeners.Walk([this, value, maximum](CMidiMsgListener* listener) { listener->OnMidiMsg(this, value, maximum); });
}

// Adding a listener twice returns S_OK and changes nothing. The first listener also registers the
// message with the router.
HRESULT CMidiMsg::AddListener(CMidiMsgListener* listener)
{
    if (listener == nullptr)
        return E_POINTER;
    // The router's dispatch lock is taken first, so that registration and the
    // listener set change together and in the same lock order as input.
    CMidiInputRouter* router = m_pOwner != nullptr ? m_pOwner->GetInputRouter() : nullptr;
    // Optional because there may be no router to lock. When taken, it is held to the end of the
    // function, so no input is dispatched between the insertion and AddMsg.
    std::optional<CCritSecLock> routerLock;
    if (router != nullptr)
        routerLock.emplace(router->GetDispatchLock());
    bool first = false;
    {
        CCritSecLock lock(m_lock);
        // Must be read before the insertion, which makes the set non-empty.
        first = m_listeners.Empty();
        if (!m_listeners.Insert(listener))
            return S_OK;
    }
    if (first && router != nullptr)
        router->AddMsg(this);
    return S_OK;
}

// Returns S_FALSE for a listener that is not in the set. With a router, the dispatch lock makes
// this wait for an offer under way on another thread, so after the return that offer no longer
// reaches the listener.
HRESULT CMidiMsg::RemoveListener(CMidiMsgListener* listener)
{
    if (listener == nullptr)
        return E_POINTER;
    CMidiInputRouter* router = m_pOwner != nullptr ? m_pOwner->GetInputRouter() : nullptr;
    std::optional<CCritSecLock> routerLock;
    if (router != nullptr)
        routerLock.emplace(router->GetDispatchLock());
    bool last = false;
    {
        CCritSecLock lock(m_lock);
        if (!m_listeners.Erase(listener))
            return S_FALSE;
        last = m_listeners.Empty();
    }
    // With no listeners left, the message leaves the router and costs nothing on input; the next
    // AddListener registers it again.
    if (last && router != nullptr)
        router->RemoveMsg(this);
    return S_OK;
}
