/*
 * Ties a surface control to one host mixer parameter and carries values both ways. A write goes
 * through SetHostValue, which only asks for a refresh afterwards; the value shown comes back from
 * the host by RefreshFromHost, RefreshParam and RefreshValue, the last a no-op here. ShowHostValue
 * fetches a value and passes it to SendFeedback, which sends the value text and the label. The
 * binding is shared by all of this and guarded by m_lock, which must be re-entrant, since locked
 * methods call each other. Availability is worked out anew from the host at each use, because
 * strips and inserts can come and go.
 */
#include "mixer/BaseMixParam.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "HostMixerIds.h"
#include "midi/MidiMsg.h"
#include "mixer/HostValues.h"
#include "surface/HostRef.h"
#include "timer/LastParamChange.h"

namespace {

// What a display shows when the host gives no value text or name.
const char kUnavailableText[] = "n/a";

// The terminator is left out of the length: three characters are sent.
void SendUnavailableText(CMidiMsg* display) { display->SendText(sizeof kUnavailableText - 1, kUnavailableText); }

// Refresh dividers: 1 takes odd refresh counts, 2 even ones; from 500 up a
// divider skips every count that is a multiple of (divider - 499).
const DWORD kOddRefreshes = 1;
const DWORD kEvenRefreshes = 2;
const DWORD kFirstSkippingDivider = 500;
const DWORD kLastSkippingDivider = 0x7FFFFFFF;
const DWORD kSkippingDividerBase = 499;

// Host parameter ids 0 to 63 as bits.
constexpr std::uint64_t Id(int id) { return std::uint64_t{1} << id; }
// Recursive so that it can be a constant: Ids(9, 12) sets bits 9 to 12, which is 0x1E00. An empty
// range, first above last, gives 0 and ends the recursion.
constexpr std::uint64_t Ids(int first, int last) { return first > last ? 0 : Id(first) | Ids(first + 1, last); }
// The bound is tested first, because shifting a 64-bit value by 64 or more is undefined; ids from
// 64 up belong to no set.
bool HasId(std::uint64_t ids, DWORD id) { return id < 64 && (ids & Id(static_cast<int>(id))) != 0; }

// The ids each strip type has, by the host's numbering.
const std::uint64_t kTrackIds = Ids(0, 5) | Ids(9, 12) | Id(18) | Id(36);
// On tracks whose id-set switch is on; id 21 too, with numbers 0 and 1 only.
const std::uint64_t kSwitchedTrackIds = Ids(14, 17) | Id(25);
const DWORD kSwitchedTrackNumberedId = 21;
const DWORD kSwitchedTrackLastNumber = 1;
// On tracks whose switch is off; id 29 (an insert's parameter) when it exists.
const std::uint64_t kPlainTrackIds = Ids(6, 8) | Ids(19, 24);
const std::uint64_t kBusIds = Ids(0, 3) | Id(11) | Id(12) | Id(19) | Ids(21, 24);
const std::uint64_t kMainsIds = Id(0) | Id(2) | Id(24);

// The ids by the kind of value they carry.
const std::uint64_t kFloatIds = Id(0) | Id(1) | Id(6) | Id(21) | Id(22) | Id(24) | Id(25) | Id(29);
const std::uint64_t kBoolIds = Ids(2, 5) | Id(7) | Id(13) | Ids(18, 20) | Id(23);
const std::uint64_t kEnumIds = Ids(8, 12) | Ids(14, 17);

}  // namespace

CBaseMixParam::CBaseMixParam(CControlSurface* surface)
    : CMidiMsgListener(kAbsolute), CHostNotifyListener(kMixerMask, surface)
{
}

// The messages were given this object's pointer as a listener, so it is withdrawn before the
// object goes.
CBaseMixParam::~CBaseMixParam() { StopListening(); }

// The three defaults take no input and answer S_FALSE, which still passes SUCCEEDED; a caller must
// compare with S_OK to learn whether something was done.
HRESULT CBaseMixParam::OnMsgValue(CMidiMsg*, int) { return S_FALSE; }
HRESULT CBaseMixParam::SetBool(CMidiMsg*, BOOL) { return S_FALSE; }
HRESULT CBaseMixParam::SetFloat(CMidiMsg*, float) { return S_FALSE; }

// Returns a copy, so that the four fields belong together even if another thread rebinds right
// after the lock is released.
CMixBinding CBaseMixParam::GetBinding() const
{
    CCritSecLock lock(m_lock);
    return m_binding;
}

// ---- Binding ---------------------------------------------------------------

HRESULT CBaseMixParam::SetStripNumber(DWORD number)
{
    CCritSecLock lock(m_lock);
    // A refused number leaves the old binding in place, unlike Bind, which stores what it is
    // given. A missing host mixer also ends here, since its error code is not 0.
    if (IsStripOutOfRange(m_binding.stripType, number) != 0)
        return E_INVALIDARG;
    m_binding.stripNumber = number;
    RequestRefresh();
    return S_OK;
}

HRESULT CBaseMixParam::SetStrip(DWORD stripType, DWORD stripNumber)
{
    CCritSecLock lock(m_lock);
    return Bind(CMixBinding{stripType, stripNumber, m_binding.paramId, m_binding.paramNumber});
}

HRESULT CBaseMixParam::BindParam(DWORD stripType, DWORD stripNumber, DWORD paramId, DWORD paramNumber)
{
    CCritSecLock lock(m_lock);
    return Bind(CMixBinding{stripType, stripNumber, paramId, paramNumber});
}

HRESULT CBaseMixParam::BindInsertParam(DWORD stripType, DWORD stripNumber, WORD insert, WORD insertParam)
{
    // Both numbers travel packed in the one parameter number; IsUnavailable takes them apart again
    // with InsertOf and InsertParamOf.
    return BindParam(stripType, stripNumber, kParamInsertParam, InsertParamNumber(insert, insertParam));
}

// Called with m_lock held. The binding is stored even when the host does not have the parameter
// now, with S_FALSE as the answer: each refresh checks again, so the control comes alive once the
// parameter exists.
HRESULT CBaseMixParam::Bind(const CMixBinding& binding)
{
    const LONG unavailable =
        IsUnavailable(binding.stripType, binding.stripNumber, binding.paramId, binding.paramNumber);
    m_binding = binding;
    if (unavailable != kAvailable)
        return S_FALSE;
    RequestRefresh();
    return S_OK;
}

HRESULT CBaseMixParam::SetValueTextMsg(CMidiMsg* msg)
{
    // Null is allowed and turns the value text off, as every use tests the pointer first.
    m_valueTextMsg = msg;
    return S_OK;
}

HRESULT CBaseMixParam::ShowValueText(BOOL show)
{
    m_showValueText = show;
    return S_OK;
}

HRESULT CBaseMixParam::ShowLabel(BOOL show)
{
    m_showLabel = show;
    return S_OK;
}

HRESULT CBaseMixParam::SetLabelMsg(CMidiMsg* msg)
{
    m_labelMsg = msg;
    return S_OK;
}

HRESULT CBaseMixParam::SetLabel(const char* text)
{
    CCritSecLock lock(m_lock);
    // Cleared before the text is looked at, so null or an empty text removes the custom label and
    // SendLabel goes back to the host's name for the parameter.
    m_customLabel.clear();
    if (!text || !*text)
        return S_FALSE;
    try {
        m_customLabel.assign(text);
    } catch (const std::bad_alloc&) {
        m_customLabel.clear();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Runs call with the mixer and the binding while m_lock is held, so the binding cannot change
// between the check and the host call. E_FAIL means the parameter is unavailable, E_UNEXPECTED
// that there is no mixer; otherwise the host's own result is returned.
template <class Call>
HRESULT CBaseMixParam::OnAvailableBinding(Call call)
{
    CCritSecLock lock(m_lock);
    const CMixBinding& b = m_binding;
    if (IsUnavailable(b.stripType, b.stripNumber, b.paramId, b.paramNumber) != kAvailable)
        return E_FAIL;
    auto mixer = HostMixerOf(GetSurface());
    if (!mixer)
        return E_UNEXPECTED;
    return call(mixer.Get(), b);
}

HRESULT CBaseMixParam::SetWriteEnable(BOOL enable)
{
    return OnAvailableBinding([enable](IHostMixer* mixer, const CMixBinding& b) {
        return mixer->SetWriteEnable(b.stripType, b.stripNumber, b.paramId, b.paramNumber, enable);
    });
}

HRESULT CBaseMixParam::GetWriteEnable(BOOL* enabled)
{
    if (!enabled)
        return E_POINTER;
    return OnAvailableBinding([enabled](IHostMixer* mixer, const CMixBinding& b) {
        return mixer->GetWriteEnable(b.stripType, b.stripNumber, b.paramId, b.paramNumber, enabled);
    });
}

HRESULT CBaseMixParam::SetEnabled(BOOL enabled)
{
    // Brought to TRUE or FALSE first, so that enabling with 5 after enabling with 1 counts as no
    // change. The exchange sets the flag and reads the old one in one step.
    const BOOL on = enabled ? TRUE : FALSE;
    if (m_enabled.exchange(on) == on)
        return S_OK;
    // Refreshes were ignored while disabled, so what is shown may be out of date; switching off
    // needs no refresh.
    if (on)
        RequestRefresh();
    return S_OK;
}

HRESULT CBaseMixParam::SetRefreshDivider(DWORD divider)
{
    m_refreshDivider = divider;
    return S_OK;
}

// ---- Values and displays -----------------------------------------------------

HRESULT CBaseMixParam::ShowUnavailable()
{
    if (m_valueTextMsg && m_showValueText)
        SendUnavailableText(m_valueTextMsg);
    if (m_labelMsg && m_showLabel)
        SendUnavailableText(m_labelMsg);
    return S_OK;
}

HRESULT CBaseMixParam::ResetFeedback()
{
    // Done even while the texts are switched off, unlike ShowUnavailable, which looks at the
    // switches.
    if (m_valueTextMsg)
        m_valueTextMsg->ResetLastSent();
    if (m_labelMsg)
        m_labelMsg->ResetLastSent();
    return S_OK;
}

HRESULT CBaseMixParam::SetHostValue(float value, DWORD trigger)
{
    CCritSecLock lock(m_lock);
    const CMixBinding b = m_binding;
    const LONG unavailable = IsUnavailable(b.stripType, b.stripNumber, b.paramId, b.paramNumber);
    // May be a failure code from the host as well as kUnavailable, and goes to the caller
    // unchanged.
    if (unavailable != kAvailable)
        return unavailable;
    HRESULT hr;
    {
        // The inner block lets go of the mixer before the refresh is requested.
        auto mixer = HostMixerOf(GetSurface());
        if (!mixer)
            return E_UNEXPECTED;
        hr = mixer->SetParamValue(b.stripType, b.stripNumber, b.paramId, b.paramNumber, value, trigger);
    }
    // Whatever the host answered: the value shown must come from the host,
    // and the throttle follows every attempt.
    RequestRefresh();
    if (CLastParamChange* last = GetSurface() ? GetSurface()->GetLastParamChange() : nullptr)
        last->SetLastParam(this, b.stripType, b.stripNumber, b.paramId, b.paramNumber);
    return hr;
}

HRESULT CBaseMixParam::GetHostValue(float* value)
{
    if (!value)
        return E_POINTER;
    // Works on a copy and does not check availability; an unavailable parameter is left to the
    // host to refuse.
    const CMixBinding b = GetBinding();
    auto mixer = HostMixerOf(GetSurface());
    if (!mixer)
        return mixer.Result();
    return mixer->GetParamValue(b.stripType, b.stripNumber, b.paramId, b.paramNumber, value);
}

BOOL CBaseMixParam::IsTouched() { return FALSE; }
HRESULT CBaseMixParam::EndTouch() { return S_FALSE; }

HRESULT CBaseMixParam::RefreshValue(const float*) { return S_OK; }

HRESULT CBaseMixParam::SendFeedback(float hostValue) { return UpdateDisplays(hostValue); }

HRESULT CBaseMixParam::UpdateDisplays(float hostValue)
{
    SendValueText(hostValue);
    SendLabel();
    return S_OK;
}

void CBaseMixParam::SendValueText(float hostValue)
{
    if (!m_valueTextMsg || !m_showValueText)
        return;
    const CMixBinding b = GetBinding();
    auto mixer = HostMixerOf(GetSurface());
    if (!mixer)
        return;
    // The host words the value passed in, not the one it holds now, so the text matches the value
    // being shown.
    CHostText text;
    if (SUCCEEDED(mixer->GetParamText(b.stripType, b.stripNumber, b.paramId, b.paramNumber, hostValue, text.Buffer(),
                                      text.Length())))
        m_valueTextMsg->SendText(text.TextLength(), text.Text());
    else
        SendUnavailableText(m_valueTextMsg);
}

void CBaseMixParam::SendLabel()
{
    if (!m_labelMsg || !m_showLabel)
        return;
    // Held to the end: the label text and the binding are read in place, without a copy.
    CCritSecLock lock(m_lock);
    if (!m_customLabel.empty()) {
        // A custom label is cut to the longest text a host name buffer can hold, leaving out its
        // terminator.
        const DWORD shown = static_cast<DWORD>(std::min<size_t>(m_customLabel.size(), CHostText::kSize - 1));
        m_labelMsg->SendText(shown, m_customLabel.c_str());
        return;
    }
    const CMixBinding& b = m_binding;
    auto mixer = HostMixerOf(GetSurface());
    CHostText name;
    if (mixer
        && SUCCEEDED(
            mixer->GetParamName(b.stripType, b.stripNumber, b.paramId, b.paramNumber, name.Buffer(), name.Length())))
        m_labelMsg->SendText(name.TextLength(), name.Text());
    else
        SendUnavailableText(m_labelMsg);
}

// ---- Refresh ---------------------------------------------------------------------

HRESULT CBaseMixParam::RefreshFromHost(DWORD, DWORD)
{
    RefreshParam();
    return S_OK;
}

bool CBaseMixParam::TakesRefresh(LONG count) const
{
    const DWORD divider = m_refreshDivider;
    if (divider == kOddRefreshes)
        return count % 2 == 1;
    if (divider == kEvenRefreshes)
        return count % 2 == 0;
    // Divider 502 gives 3, so counts 3, 6 and 9 are skipped and 1, 2, 4 and 5 taken. Divider 500
    // gives 1 and skips every count. Values outside all the ranges, such as 0 or 3, take every
    // refresh.
    if (divider >= kFirstSkippingDivider && divider <= kLastSkippingDivider)
        return static_cast<DWORD>(count) % (divider - kSkippingDividerBase) != 0;
    return true;
}

void CBaseMixParam::RefreshParam()
{
    CCritSecLock lock(m_lock);  // over the reads and what they show
    if (!TakesRefresh(GetRefreshCount()) || !m_enabled)
        return;
    const CMixBinding& b = m_binding;
    // Null tells RefreshValue to ask the host; an unavailable parameter is given a 0 instead, so
    // that the host is not asked for it.
    if (IsUnavailable(b.stripType, b.stripNumber, b.paramId, b.paramNumber) == kAvailable) {
        RefreshValue(nullptr);
    } else {
        const float nothing = 0.0f;
        RefreshValue(&nothing);
    }
}

// Shows the given value, or the host's when given is null. False means the host gave none and the
// displays were sent the unavailable text; shown is then not to be used.
bool CBaseMixParam::ShowHostValue(const float* given, float* shown)
{
    if (given) {
        *shown = *given;
    } else if (FAILED(GetHostValue(shown))) {
        ShowUnavailable();
        return false;
    }
    SendFeedback(*shown);
    return true;
}

void CBaseMixParam::ListenTo(CMidiMsg* msg)
{
    // A message already listened to is skipped, so that each is entered once and removed once.
    if (!msg || std::find(m_listenedTo.begin(), m_listenedTo.end(), msg) != m_listenedTo.end())
        return;
    // Only a registration answered with S_OK is remembered, so StopListening does not remove one
    // that was not made here.
    if (msg->AddListener(this) == S_OK)
        m_listenedTo.push_back(msg);
}

void CBaseMixParam::StopListening()
{
    for (CMidiMsg* msg : m_listenedTo)
        msg->RemoveListener(this);
    m_listenedTo.clear();
}

// ---- Availability --------------------------------------------------------------

LONG CBaseMixParam::IsStripOutOfRange(DWORD stripType, DWORD stripNumber)
{
    CCritSecLock lock(m_lock);
    auto mixer = HostMixerOf(GetSurface());
    if (!mixer)
        return mixer.Result();
    // Starts at 0, so if the host writes no count every strip is out of range. With a count of 8,
    // strips 0 to 7 pass and 8 does not.
    DWORD count = 0;
    mixer->GetStripCount(stripType, &count);
    return stripNumber >= count ? kUnavailable : kAvailable;
}

HRESULT CBaseMixParam::CheckInsertParam(DWORD stripType, DWORD stripNumber, WORD insert, WORD insertParam)
{
    CCritSecLock lock(m_lock);
    auto mixer = HostMixerOf(GetSurface());
    if (!mixer)
        return E_UNEXPECTED;
    // The reads' results are not looked at: a failed read leaves the value
    // read before it.
    float value = 0.0f;
    // The host gives counts as float parameter values, which HostInsertCount turns into numbers.
    // With three inserts, insert 2 passes and 3 is refused.
    mixer->GetParamValue(stripType, stripNumber, kParamInsertCount, 0, &value);
    if (insert >= HostInsertCount(value))
        return S_FALSE;
    // Here the insert's index goes in as the parameter number, to ask how many parameters that
    // insert has.
    mixer->GetParamValue(stripType, stripNumber, kParamInsertParamCount, insert, &value);
    if (insertParam >= HostInsertCount(value))
        return S_FALSE;
    return S_OK;
}

// Answers kAvailable, kUnavailable or a failure code from reading the track's switch, so callers
// compare with kAvailable rather than with kUnavailable.
LONG CBaseMixParam::IsUnavailable(DWORD stripType, DWORD stripNumber, DWORD paramId, DWORD paramNumber)
{
    // This id depends on no strip, so it passes before the host is asked for anything.
    if (paramId == kParamAnyStrip)
        return kAvailable;
    CCritSecLock lock(m_lock);
    if (IsStripOutOfRange(stripType, stripNumber) != kAvailable)
        return kUnavailable;
    // An insert's parameter, where the strip type has them, when it exists.
    auto insertParamExists = [&] {
        // The id is compared first, so that the host is asked about inserts only for an insert's
        // parameter.
        return paramId == kParamInsertParam
               && CheckInsertParam(stripType, stripNumber, InsertOf(paramNumber), InsertParamOf(paramNumber)) == S_OK;
    };
    bool available = false;
    switch (stripType) {
    case kHostStripTracks: {
        float idSetSwitch = 0.0f;
        {
            auto mixer = HostMixerOf(GetSurface());
            if (!mixer)
                return E_UNEXPECTED;
            const HRESULT hr =
                mixer->GetParamValue(kHostStripTracks, stripNumber, kParamTrackIdSetSwitch, 0, &idSetSwitch);
            if (FAILED(hr))
                return hr;
        }
        // The switch chooses which ids a track has: id 6 exists only with it off, id 14 only with
        // it on. Id 21 exists either way, but with the switch on number 1 passes and number 2 does
        // not.
        if (idSetSwitch > 0.5f)
            available = HasId(kTrackIds | kSwitchedTrackIds, paramId)
                        || (paramId == kSwitchedTrackNumberedId && paramNumber <= kSwitchedTrackLastNumber);
        else
            available = HasId(kTrackIds | kPlainTrackIds, paramId) || insertParamExists();
        break;
    }
    case kHostStripBuses: available = HasId(kBusIds, paramId) || insertParamExists(); break;
    case kHostStripMains: available = HasId(kMainsIds, paramId); break;
    default: break;
    }
    return available ? kAvailable : kUnavailable;
}

namespace {

// Folds failure codes into kUnavailable, so the three typed checks answer with two values only. Id
// 8 on a track with its switch off is available, yet IsUnavailableFloat refuses it, because it
// carries an enum.
LONG UnavailableUnless(LONG unavailable, std::uint64_t ids, DWORD paramId)
{
    return unavailable != CBaseMixParam::kAvailable || !HasId(ids, paramId) ? CBaseMixParam::kUnavailable
                                                                            : CBaseMixParam::kAvailable;
}

}  // namespace

LONG CBaseMixParam::IsUnavailableFloat(DWORD stripType, DWORD stripNumber, DWORD paramId, DWORD paramNumber)
{
    return UnavailableUnless(IsUnavailable(stripType, stripNumber, paramId, paramNumber), kFloatIds, paramId);
}

LONG CBaseMixParam::IsUnavailableBool(DWORD stripType, DWORD stripNumber, DWORD paramId, DWORD paramNumber)
{
    return UnavailableUnless(IsUnavailable(stripType, stripNumber, paramId, paramNumber), kBoolIds, paramId);
}

LONG CBaseMixParam::IsUnavailableEnum(DWORD stripType, DWORD stripNumber, DWORD paramId, DWORD paramNumber)
{
    return UnavailableUnless(IsUnavailable(stripType, stripNumber, paramId, paramNumber), kEnumIds, paramId);
}

BOOL CBaseMixParam::IsTrackParam13Set(DWORD stripType, DWORD stripNumber)
{
    CControlSurface* surface = GetSurface();
    // Without a surface the answer is FALSE.
    return surface && surface->IsTrackParam13Set(stripType, stripNumber) ? TRUE : FALSE;
}

HRESULT CBaseMixParam::SetTouch(BOOL touched)
{
    // The binding is copied and its availability not checked, so the host's own answer tells
    // whether the touch was taken.
    const CMixBinding b = GetBinding();
    auto mixer = HostMixerOf(GetSurface());
    if (!mixer)
        return E_UNEXPECTED;
    return mixer->SetParamTouch(b.stripType, b.stripNumber, b.paramId, b.paramNumber, touched);
}
