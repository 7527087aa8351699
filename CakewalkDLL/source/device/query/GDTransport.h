#pragma once
// The transport query: record, automation write, the punch and loop points
// set to the current time, and loop on or off. The transport's MIDI actions
// wait while it is shown; its indicator is on zone 9.
#include <windows.h>

#include "query/GDQuery.h"

class CGDTransport : public CGDQuery {
public:
    CGDTransport(CControlSurface* surface, CCritSec& drawLock);

    void GetChoiceLabel(int item, char* label) override;
    int GetChoiceState(int item) override;
    int GetChoiceCount() override;
    HRESULT SelectChoice(int item) override;
    HRESULT OnQueryActive(BOOL active) override;

private:
    // The host's loop flag; off when it cannot be read.
    bool IsLoopOn();
};
