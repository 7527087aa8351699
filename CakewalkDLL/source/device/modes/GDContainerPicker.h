#pragma once
// The container picker: the eight position buttons (zones 0 to 7) select a
// strip of the current container relative to its bank offset, and the
// position indicators light the selected strip's position, or none when the
// selection lies outside the eight strips shown. While a query is shown the
// positions are the query's: the picker neither selects nor lights them.
//
// Each press selects through the state manager, so the selection changes in
// the flush after the press; the picker follows the selected strips too, and
// so lights the new position once it is applied.
//
// The eight indicators are the queries' position LEDs too: the picker draws
// them under the queries' draw lock, so a draw of its own and a query's never
// mix on the surface.
#include <windows.h>

#include <atomic>

#include "common/CritSec.h"
#include "midi/MidiMsg.h"
#include "midi/MidiMsgListener.h"
#include "state/MultiStateListener.h"

class CControlSurface;

class CGDContainerPicker : public CMidiMsgListener, public CMultiStateListener {
public:
    // The draw lock is the queries' (CGDQuery) and must outlive the picker.
    CGDContainerPicker(CControlSurface* surface, CCritSec& drawLock);
    ~CGDContainerPicker() override;

    // A press at a position selects the strip there. S_FALSE for a position
    // beyond the eight; anything else S_OK.
    HRESULT OnMsgValue(CMidiMsg* msg, int value) override;
    int GetValueType() override { return kIntValue; }
    // Changes of the zone shift and of the active query light the positions
    // anew even when the selected one is unchanged.
    HRESULT OnStateChange(DWORD stateId, int value) override;

    // Sends all eight indicators when the position to light differs from the
    // one lit last: S_OK when sent, S_FALSE when not (also while a query is
    // shown). Under the draw lock.
    HRESULT RefreshSelectLeds();

private:
    // The position of the current container's selected strip relative to its
    // bank offset; kNoPosition when it is not among the eight.
    int SelectedPosition() const;

    CMidiMsg m_positionInput;
    CMidiMsg m_positionLeds;
    // The position lit last; kNotShown forces the next refresh to send.
    std::atomic<int> m_lastShown;
    CCritSec& m_drawLock;
};
