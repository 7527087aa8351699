#include "query/GDQuery.h"

#include <cstring>

#include "GlidedeckProtocol.h"
#include "messages/DisplayMessages.h"
#include "messages/ZoneMessages.h"
#include "surface/ControlSurface.h"
#include "surface/SurfaceStates.h"
#include "transport/Transport.h"

namespace {

using namespace Glidedeck;

DWORD PositionLedValue(int position, BYTE portValue) { return ZonePortValue(static_cast<BYTE>(position), portValue); }

BYTE PositionPortValue(int choiceState)
{
    switch (choiceState) {
    case CGDQuery::kChoiceCurrent: return PositionPort::kQueryCurrent;
    case CGDQuery::kChoiceUnavailable: return PositionPort::kQueryUnavailable;
    default: return PositionPort::kQueryAvailable;
    }
}

// The queries that stop the transport's MIDI actions while shown: the
// transport, locator, choose-insert and container queries.
bool HoldsTransport(int activeQuery)
{
    return activeQuery == Query::kTransport || activeQuery == Query::kLocator || activeQuery == Query::kChooseInsert
           || activeQuery == Query::kContainer;
}

}  // namespace

CGDQuery::CGDQuery(DWORD queryId, CControlSurface* surface, CCritSec& drawLock)
    : CMultiStateListener(surface),
      CMidiMsgListener(kAbsolute),
      m_positionInputMsg(surface),
      m_positionLedMsg(surface),
      m_queryZoneIndicatorMsg(surface),
      m_shiftZoneIndicatorMsg(surface),
      m_exitMsg(surface),
      m_textMsg(surface),
      m_queryId(queryId),
      m_drawLock(drawLock)
{
    ConfigurePositionSwitches(m_positionInputMsg);
    ConfigurePositionIndicators(m_positionLedMsg);
    ConfigureZoneIndicators(m_queryZoneIndicatorMsg, Zone::kQuery);
    ConfigureZoneIndicators(m_shiftZoneIndicatorMsg, Zone::kShift);
    ConfigureZoneSwitch(m_exitMsg, Zone::kQuery);
    ConfigureTextField(m_textMsg, kWholeLine);
    m_positionInputMsg.AddListener(this);
    m_exitMsg.AddListener(this);
    Subscribe(DeviceState::kActiveQuery);
    m_constructing = false;
}

CGDQuery::~CGDQuery()
{
    // No state change may reach the query once it starts going.
    UnsubscribeAll();
    m_positionInputMsg.RemoveListener(this);
    m_exitMsg.RemoveListener(this);
}

HRESULT CGDQuery::OnQueryActive(BOOL) { return S_FALSE; }

int CGDQuery::GetQueryAfterExit() { return DeviceState::kNoQuery; }

int CGDQuery::GetQueryAfterChoice(int) { return DeviceState::kNoQuery; }

HRESULT CGDQuery::OnStateChange(DWORD, int)
{
    // Read under the lock: the last of two draws shows the state as it is.
    CCritSecLock draw(m_drawLock);
    const int activeQuery = GetStateValue(DeviceState::kActiveQuery);
    const bool active = activeQuery == static_cast<int>(m_queryId);
    // While the base is built, the query's own answers are not there yet.
    if (m_constructing) {
        if (activeQuery == DeviceState::kNoQuery)
            ShowQueryIndicator(FALSE);
        return S_OK;
    }
    OnQueryActive(active ? TRUE : FALSE);
    if (active)
        ShowChoices();
    else if (activeQuery == DeviceState::kNoQuery)
        ShowQueryIndicator(FALSE);
    return S_OK;
}

HRESULT CGDQuery::OnMsgValue(CMidiMsg* msg, int value)
{
    if (msg == &m_positionInputMsg)
        return OnPositionPress(static_cast<DWORD>(value));
    if (msg == &m_exitMsg)
        return OnExitKey(static_cast<DWORD>(value));
    return S_OK;
}

HRESULT CGDQuery::OnPositionPress(DWORD value)
{
    if (GetStateValue(DeviceState::kActiveQuery) != static_cast<int>(m_queryId))
        return S_OK;  // a press for another query, or with none shown
    const DWORD zone = PairZone(value);
    if (zone >= static_cast<DWORD>(kPositions))
        return S_FALSE;
    const int position = static_cast<int>(zone);
    if (PairPort(value) != PositionInputPort::kPressed)
        return S_OK;
    {
        CCritSecLock draw(m_drawLock);
        // Closed meanwhile on another thread: the positions are no longer
        // this query's to draw.
        if (GetStateValue(DeviceState::kActiveQuery) != static_cast<int>(m_queryId))
            return S_OK;
        if (position == 0 && HasPreviousPage()) {
            PageBack();
            DrawChoices();
            return S_OK;
        }
        if (position == kPositions - 1 && HasNextPage()) {
            PageForward();
            DrawChoices();
            return S_OK;
        }
    }
    const int item = static_cast<int>(m_firstItem.load()) + position;
    if (GetChoiceState(item) == kChoiceUnavailable)
        return S_FALSE;
    SelectChoice(item);
    RequestState(DeviceState::kActiveQuery, GetQueryAfterChoice(position));
    return S_OK;
}

HRESULT CGDQuery::OnExitKey(DWORD value)
{
    if (GetStateValue(DeviceState::kZoneShift) == 0)
        return S_FALSE;  // with the zone shift held the key is the state's own
    if (value != QueryZonePort::kQueryOff)
        return S_OK;
    RequestState(DeviceState::kActiveQuery, GetQueryAfterExit());
    return S_OK;
}

void CGDQuery::ShowChoices()
{
    CCritSecLock draw(m_drawLock);
    DrawChoices();
}

void CGDQuery::DrawChoices()
{
    // A first item left behind by a count that no longer needs paging would
    // hide the items below it, with no page back offered.
    if (m_firstItem.load() != 0 && GetChoiceCount() <= kPositions)
        m_firstItem = 0;
    const DWORD first = m_firstItem.load();
    char line[kPositions * kLabelWidth];
    for (int position = 0; position < kPositions; ++position) {
        char* label = line + position * kLabelWidth;
        if (position == 0 && HasPreviousPage()) {
            m_positionLedMsg.SendValue(PositionLedValue(position, PositionPort::kQueryAvailable));
            std::memcpy(label, GetPreviousPageLabel(), kLabelWidth);
        } else if (position == kPositions - 1 && HasNextPage()) {
            m_positionLedMsg.SendValue(PositionLedValue(position, PositionPort::kQueryAvailable));
            std::memcpy(label, GetNextPageLabel(), kLabelWidth);
        } else {
            const int item = static_cast<int>(first) + position;
            m_positionLedMsg.SendValue(PositionLedValue(position, PositionPortValue(GetChoiceState(item))));
            GetChoiceLabel(item, label);
        }
    }
    m_textMsg.ResetLastSent();
    m_textMsg.SendText(sizeof(line), line);
    ShowQueryIndicator(TRUE);
}

void CGDQuery::ShowQueryIndicator(BOOL shown)
{
    m_queryZoneIndicatorMsg.SendValue(shown ? QueryIndicatorPort::kQueryShown : QueryIndicatorPort::kNoQuery);
}

void CGDQuery::PageBack() { --m_firstItem; }

void CGDQuery::PageForward() { ++m_firstItem; }

bool CGDQuery::HasPreviousPage() { return GetChoiceCount() > kPositions && m_firstItem.load() != 0; }

bool CGDQuery::HasNextPage()
{
    const int count = GetChoiceCount();
    return count > kPositions && m_firstItem.load() < static_cast<DWORD>(count - kPositions);
}

void CGDQuery::HoldTransportWhileShown(BOOL active)
{
    CControlSurface* surface = GetSurface();
    CTransport* transport = surface ? surface->GetTransport() : nullptr;
    if (!transport)
        return;
    // The active-query state holds its new value when the queries are told,
    // so whichever query hears last leaves the flag right.
    if (active)
        transport->SetEnabled(FALSE);
    else if (!HoldsTransport(GetStateValue(DeviceState::kActiveQuery)))
        transport->SetEnabled(TRUE);
}
