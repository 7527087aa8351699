#pragma once
// An encoder page: a numbered state that the relative controller 72 steps up
// and down, but only while its own container is current (the tracks' page
// while tracks are shown, the buses' page while buses are). In insert mode
// the same turns move the first insert parameter shown instead.
//
// A value loaded from the saved states is kept as it is, unchecked and
// untold, until the next turn brings it back into its range; the turn steps
// from the page the value is taken for (BoundedEncoderPage).
#include <windows.h>

#include "state/StateShifter.h"

class CControlSurface;
class CMidiMsg;

class CGDEncoderStateShifter : public CStateShifter {
public:
    // Registers the state and listens to input (when given), which belongs
    // to the caller and must outlive this state.
    CGDEncoderStateShifter(CControlSurface* surface, CMidiMsg* input, DWORD id, int initial);
    ~CGDEncoderStateShifter() override;

    // One turn of the controller: bit 6 set steps up by the low six bits,
    // clear steps down by them. S_FALSE for another message or while the
    // state's container is not current.
    HRESULT OnMsgValue(CMidiMsg* msg, int value) override;
    // While the saved states load: stores the value unchecked, tells nobody
    // and answers S_FALSE. Otherwise clamps into the page range and applies.
    HRESULT SetValue(int value) override;
    // The last page of the tracks' and the buses' pages; 0 for any other id.
    int GetMax() override;
    int GetMin() override { return 0; }

private:
    // True while the container whose page this is is the current one.
    bool IsOwnContainerCurrent();
    bool IsLoading() const;

    CMidiMsg* const m_input;
    CControlSurface* const m_surface;
};
