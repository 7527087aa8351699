#include "modes/GDContainerPicker.h"

#include <algorithm>
#include <climits>

#include "GlidedeckProtocol.h"
#include "messages/ZoneMessages.h"
#include "surface/ControlSurface.h"
#include "surface/SurfaceStates.h"

namespace {

using namespace DeviceState;
namespace Position = Glidedeck::PositionPort;

constexpr int kPositionCount = Glidedeck::Zone::kPositionCount;
// A selection outside the eight strips shown: no position is lit.
constexpr int kNoPosition = kPositionCount;
// Nothing lit yet, or the indicators are to be sent again.
constexpr int kNotShown = -1;

// The bank offset and selected strip state of each container, by container.
struct ContainerStates {
    DWORD offset;
    DWORD selected;
};
constexpr ContainerStates kContainers[] = {
    {kTrackBankOffset, kSelectedTrack},
    {kBusBankOffset, kSelectedBus},
    {kMainsBankOffset, kSelectedMains},
};

// The states followed: the container, the zone shift, the bank offsets and
// the active query, then the selected strips, so that a selection made here
// or elsewhere is lit once it is applied.
constexpr DWORD kFollowedStates[] = {kContainer,   kZoneShift,     kTrackBankOffset, kBusBankOffset, kMainsBankOffset,
                                     kActiveQuery, kSelectedTrack, kSelectedBus,     kSelectedMains};

}  // namespace

CGDContainerPicker::CGDContainerPicker(CControlSurface* surface, CCritSec& drawLock)
    : CMidiMsgListener(kAbsolute),
      CMultiStateListener(surface),
      m_positionInput(surface),
      m_positionLeds(surface),
      m_lastShown(kNotShown),
      m_drawLock(drawLock)
{
    ConfigurePositionSwitches(m_positionInput);
    ConfigurePositionIndicators(m_positionLeds);
    // The eight indicators share this message: with a last-sent memory the
    // eighth would be dropped whenever it is sent again unchanged, as after a
    // query has drawn its own indicators over them.
    m_positionLeds.SetSuppressDuplicates(FALSE);
    m_positionInput.AddListener(this);
    for (DWORD id : kFollowedStates)
        Subscribe(id);
}

CGDContainerPicker::~CGDContainerPicker()
{
    m_positionInput.RemoveListener(this);
    UnsubscribeAll();
}

HRESULT CGDContainerPicker::OnMsgValue(CMidiMsg* msg, int value)
{
    if (msg != &m_positionInput)
        return S_OK;
    if (GetStateValue(kZoneShift) != kZoneShiftOff || GetStateValue(kActiveQuery) != kNoQuery) {
        RefreshSelectLeds();
        return S_OK;
    }
    const DWORD position = PairZone(static_cast<DWORD>(value));
    if (position >= static_cast<DWORD>(kPositionCount))
        return S_FALSE;
    if (PairPort(static_cast<DWORD>(value)) != Position::kPickerSelected) {
        RefreshSelectLeds();
        return S_OK;
    }
    const int container = GetStateValue(kContainer);
    if (IsContainer(container)) {
        const ContainerStates& c = kContainers[container];
        // In 64 bits: an offset loaded unchecked may lie anywhere.
        const long long selected = static_cast<long long>(GetStateValue(c.offset)) + position;
        RequestState(c.selected, static_cast<int>(std::min<long long>(selected, INT_MAX)));
    }
    // Computed before the selection is applied: the flush after this input
    // lights the new position.
    RefreshSelectLeds();
    return S_OK;
}

HRESULT CGDContainerPicker::OnStateChange(DWORD stateId, int)
{
    CCritSecLock draw(m_drawLock);
    if (stateId == kZoneShift || stateId == kActiveQuery)
        m_lastShown = kNotShown;
    return RefreshSelectLeds();
}

HRESULT CGDContainerPicker::RefreshSelectLeds()
{
    // The query state is read under the lock: a query opened on another
    // thread either draws after these eight or is seen here.
    CCritSecLock draw(m_drawLock);
    if (GetStateValue(kActiveQuery) != kNoQuery)
        return S_FALSE;
    const int position = SelectedPosition();
    if (m_lastShown.exchange(position) == position)
        return S_FALSE;
    for (int p = 0; p < kPositionCount; ++p) {
        const BYTE port = p == position ? Position::kPickerSelected : Position::kPickerOther;
        m_positionLeds.SendValue(Glidedeck::ZonePortValue(static_cast<BYTE>(p), port));
    }
    return S_OK;
}

int CGDContainerPicker::SelectedPosition() const
{
    const int container = GetStateValue(kContainer);
    if (!IsContainer(container))
        return 0;
    const ContainerStates& c = kContainers[container];
    // In 64 bits: a value loaded unchecked may lie anywhere.
    const long long position =
        static_cast<long long>(GetStateValue(c.selected)) - static_cast<long long>(GetStateValue(c.offset));
    return position < 0 || position >= kPositionCount ? kNoPosition : static_cast<int>(position);
}
