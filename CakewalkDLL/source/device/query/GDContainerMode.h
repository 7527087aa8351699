#pragma once
// The container query: tracks, buses or mains. The container in force is
// marked with "*" and follows the container state while the query is shown.
// The transport's MIDI actions wait while it is shown; its indicator is on
// zone 8.
#include <windows.h>

#include "query/GDQuery.h"

class CGDContainerMode : public CGDQuery {
public:
    // Also follows the container state.
    CGDContainerMode(CControlSurface* surface, CCritSec& drawLock);

    void GetChoiceLabel(int item, char* label) override;
    int GetChoiceState(int item) override;
    int GetChoiceCount() override;
    HRESULT SelectChoice(int item) override;
    HRESULT OnQueryActive(BOOL active) override;

private:
    bool IsContainerItem(int item) const;
};
