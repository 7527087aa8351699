#pragma once
// Shows the mode states on the surface: the indicators of zones 10 (bank
// step, RecReady function), 11 (zone switch function) and 8 (zone shift,
// fine-tweak display, effects), and the two-character mode display, which
// names the encoder page of the current container or the insert mode.
//
// Following its states sends everything at once, so the surface shows them
// from the moment the object is made. A value equal to the last one sent on
// the same message is not sent again.
#include <windows.h>

#include "midi/MidiMsg.h"
#include "state/MultiStateListener.h"

class CControlSurface;

class CGDChoiceLedUpdater : public CMultiStateListener {
public:
    explicit CGDChoiceLedUpdater(CControlSurface* surface);
    ~CGDChoiceLedUpdater() override;

    HRESULT OnStateChange(DWORD stateId, int value) override;

    // Zone 8's effects indicator: lit in insert mode, and while the insert
    // query is shown.
    void UpdateEffectsLed();
    // "EF" in insert mode; otherwise blanks on mains, "PN" on the first page,
    // else L or P (by the parameter choice) and the page, 9 for any page from
    // 9 on. The marker shows the first page of tracks and buses.
    void UpdateModeDisplay();

private:
    CMidiMsg m_bankLeds;      // zone 10
    CMidiMsg m_functionLeds;  // zone 11
    CMidiMsg m_shiftLeds;     // zone 8
    CMidiMsg m_modeDisplay;
};
