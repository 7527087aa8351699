#pragma once
// The meter query: the encoder shows the meter or drives a parameter. Made
// only when the host has the meter capability. It leaves the transport's MIDI
// actions on and has no indicator of its own.
#include <windows.h>

#include "query/GDQuery.h"

class CGDMeterMode : public CGDQuery {
public:
    CGDMeterMode(CControlSurface* surface, CCritSec& drawLock);

    void GetChoiceLabel(int item, char* label) override;
    int GetChoiceState(int item) override;
    int GetChoiceCount() override;
    HRESULT SelectChoice(int item) override;
    HRESULT OnQueryActive(BOOL active) override;
};
