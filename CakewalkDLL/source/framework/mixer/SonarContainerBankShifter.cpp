/*
 * Works out the range of a numbered state from live host counts, and turns container changes and
 * refresh ticks into re-applications of its own value. SetValue acts at once: it announces, lets
 * the base class clamp and store, then tells the surface. RecordReapplication only leaves work for
 * the state manager's next flush. GetMax chooses what to count by the low 16 bits of the state id.
 * For inserts and their parameters the count also depends on the container state and the selection
 * states, read from m_containerGroup.
 */
#include "mixer/SonarContainerBankShifter.h"

#include <algorithm>
#include <climits>

#include "HostMixerIds.h"
#include "mixer/HostValues.h"
#include "state/ContainerStates.h"
#include "state/StateMgr.h"
#include "surface/HostRef.h"

namespace {

// The call's result is ignored, so a host that writes no count is taken to have no strips. The cap
// keeps the cast from going negative: 0xFFFFFFFF becomes 2147483647, not -1.
int StripCount(IHostMixer* mixer, DWORD stripType)
{
    DWORD count = 0;
    mixer->GetStripCount(stripType, &count);
    return static_cast<int>(std::min<DWORD>(count, INT_MAX));
}

// A failed read leaves the count at 0.
int InsertCount(IHostMixer* mixer, DWORD stripType, DWORD strip)
{
    float count = 0.0f;
    mixer->GetParamValue(stripType, strip, kParamInsertCount, 0, &count);
    return HostInsertCount(count);
}

// The insert's position goes in the argument that InsertCount leaves at 0.
int InsertParamCount(IHostMixer* mixer, DWORD stripType, DWORD strip, DWORD insert)
{
    float count = 0.0f;
    mixer->GetParamValue(stripType, strip, kParamInsertParamCount, insert, &count);
    return HostInsertCount(count);
}

}  // namespace

// kSameGroup is resolved here, so later code uses m_containerGroup without testing for it. Group 1
// with index 8 gives the state id 0x00010008.
CSonarContainerBankShifter::CSonarContainerBankShifter(CControlSurface* surface, WORD index, DWORD bankSize,
                                                       int initial, WORD group, WORD containerGroup,
                                                       BOOL acrossAllStrips)
    : CStateShifter(surface, StateId(group, index), initial),
      CHostNotifyListener(kStripCountMask, surface),
      m_bankSize(bankSize),
      m_group(group),
      m_containerGroup(containerGroup == kSameGroup ? group : containerGroup),
      m_acrossAllStrips(acrossAllStrips)
{
    // Subscribing calls OnStateChange before it returns, and that handler compares ids with
    // m_containerGroup, so this must stay after the member initialisers.
    Subscribe(StateId(m_containerGroup, kContainerState));
}

CSonarContainerBankShifter::~CSonarContainerBankShifter() = default;

// Without a surface or a state manager the answer is false, so SetValue takes its normal path.
bool CSonarContainerBankShifter::IsLoading() const
{
    CStateMgr* states = GetSurface() ? GetSurface()->GetStateMgr() : nullptr;
    return states && states->IsLoading();
}

HRESULT CSonarContainerBankShifter::SetValue(int value)
{
    // The range may not be known while the states load (the container's
    // value may come later): the value waits, as it is, for its next
    // re-application.
    if (IsLoading()) {
        StoreRawValue(value);
        return S_FALSE;
    }
    // The request is compared before the clamp, so a request beyond the
    // range still announces.
    AnnounceBankChange(value, false);
    // This must follow the announcement: once the base class has stored the value, GetValue()
    // would equal it and no change would be seen. At value 5 with maximum 5, a request for 9 is
    // announced and then clamped back to 5.
    const HRESULT hr = CStateShifter::SetValue(value);
    // The surface is told whatever the result, even when the value stayed the same.
    if (GetSurface())
        GetSurface()->NotifyBankChanged();
    return hr;
}

// A container change passes forced because its value is a container number, which must not be
// compared with this state's own value: container 2 and bank offset 2 would look like no change.
void CSonarContainerBankShifter::AnnounceBankChange(int value, bool forced)
{
    if (!forced && value == GetValue())
        return;
    auto refresh = HostRefreshOf(GetSurface());
    if (refresh)
        refresh->NotifyBankMoved(0);
}

void CSonarContainerBankShifter::RecordReapplication()
{
    if (CStateMgr* states = GetSurface() ? GetSurface()->GetStateMgr() : nullptr)
        states->ReapplyState(GetId());
}

HRESULT CSonarContainerBankShifter::OnStateChange(DWORD stateId, int value)
{
    // Here value is the container, not a position in this state's range, so it is never stored.
    // The state's own value is clamped later, by the flush.
    if (stateId == StateId(m_containerGroup, kContainerState)) {
        RecordReapplication();
        AnnounceBankChange(value, true);
    }
    return S_FALSE;
}

HRESULT CSonarContainerBankShifter::RefreshFromHost(DWORD, DWORD cookie)
{
    // Odd refresh counts are skipped, and so is a loading phase, when the range may not be known
    // yet.
    if (GetRefreshCount() % 2 != 0 || IsLoading())
        return S_OK;
    const int container = GetStateValue(StateId(m_containerGroup, kContainerState));
    // An unregistered container state reads as -1, which is turned away here before the cast to
    // Container.
    if (!IsContainer(container))
        return S_OK;
    // At most one index per group passes: for buses (1) BankOffsetState gives 2 + 2 * 1 = 4.
    // Selections and insert states never match, since the result is 2, 4 or 6.
    if (cookie == 0 && GetId() == StateId(m_group, BankOffsetState(static_cast<Container>(container))))
        RecordReapplication();
    return S_OK;
}

int CSonarContainerBankShifter::GetMax()
{
    auto mixer = HostMixerOf(GetSurface());
    if (!mixer)
        return static_cast<int>(E_UNEXPECTED);
    // The high 16 bits hold the group. Indexes outside 2 to 11 have nothing to count, so their
    // only value is 0.
    const WORD index = static_cast<WORD>(GetId() & 0xFFFF);
    if (index < kTrackBankOffset || index > kSelectedInsertParam)
        return 0;
    // Signed 64-bit arithmetic lets the difference go below 0 before it is raised to 0; with the
    // DWORD bank size, 5 - 8 would otherwise wrap to a huge number. With 20 strips and a bank of 8
    // the last offset is 12, showing 12 to 19, while a selection may reach 19.
    const long long count = CountFromHost(mixer.Get());
    // Odd indexes select one of the count, even ones show a bank of them.
    const long long max = index % 2 != 0 ? count - 1 : count - static_cast<long long>(m_bankSize);
    return static_cast<int>(std::max(max, 0LL));
}

int CSonarContainerBankShifter::CountFromHost(IHostMixer* mixer)
{
    const WORD index = static_cast<WORD>(GetId() & 0xFFFF);
    switch (index) {
    case kTrackBankOffset:
    case kSelectedTrack: return StripCount(mixer, kHostStripTracks);
    case kBusBankOffset:
    case kSelectedBus: return StripCount(mixer, kHostStripBuses);
    case kMainsBankOffset:
    case kSelectedMains: return StripCount(mixer, kHostStripMains);
    default: break;
    }

    // Inserts and their parameters: of the selected strip of the current
    // container, or the most over all the container's strips.
    const int container = GetStateValue(StateId(m_containerGroup, kContainerState));
    // These defaults stand when the container state holds no valid container: the first track
    // strip is then measured.
    DWORD stripType = kHostStripTracks;
    DWORD selected = 0;
    if (IsContainer(container)) {
        stripType = HostStripTypeOf(container);
        selected = static_cast<DWORD>(
            GetStateValue(StateId(m_containerGroup, SelectedStripState(static_cast<Container>(container)))));
    }
    // Only indexes 8 to 11 get this far, so anything that is not an insert index is a parameter
    // index.
    const bool inserts = index == kInsertBankOffset || index == kSelectedInsert;
    if (!m_acrossAllStrips) {
        const int insertCount = InsertCount(mixer, stripType, selected);
        if (inserts)
            return insertCount;
        // Without inserts there is none whose parameters could be asked for.
        if (insertCount == 0)
            return 0;
        const DWORD insert = static_cast<DWORD>(GetStateValue(StateId(m_containerGroup, kSelectedInsert)));
        return InsertParamCount(mixer, stripType, selected, insert);
    }
    // The result is the largest single count, not a sum: strips with 2, 5 and 3 inserts give 5.
    // For parameters the host is asked once per insert of each strip, on every call.
    const int strips = StripCount(mixer, stripType);
    int most = 0;
    for (int strip = 0; strip < strips; ++strip) {
        const int insertCount = InsertCount(mixer, stripType, static_cast<DWORD>(strip));
        if (inserts) {
            most = std::max(most, insertCount);
            continue;
        }
        for (int insert = 0; insert < insertCount; ++insert)
            most = std::max(most,
                            InsertParamCount(mixer, stripType, static_cast<DWORD>(strip), static_cast<DWORD>(insert)));
    }
    return most;
}
