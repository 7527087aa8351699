#pragma once
// The choose-insert query: one choice per insert of the selected strip of the
// current container, labelled with the insert's name shortened to four
// characters. The inserts are asked of the host on every draw, and the query
// follows the container and the selected strip of each container while it is
// shown. The transport's MIDI actions wait while it is shown; it has no
// indicator of its own.
#include <windows.h>

#include "query/GDQuery.h"

class CGDChooseInsert : public CGDQuery {
public:
    // Also follows the container and the selected tracks, mains and buses.
    CGDChooseInsert(CControlSurface* surface, CCritSec& drawLock);

    void GetChoiceLabel(int item, char* label) override;
    int GetChoiceState(int item) override;
    // The host's number of inserts on the selected strip; 0 without the
    // host's mixer.
    int GetChoiceCount() override;
    // Chooses the insert: the insert-selection state takes the item.
    HRESULT SelectChoice(int item) override;
    HRESULT OnQueryActive(BOOL active) override;
};
