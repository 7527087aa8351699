#pragma once
// The locator query: stores the current time in one of four locators, and
// moves the current time to a stored one. The locators belong to the query
// object: they start empty with every surface and are never saved. The
// transport's MIDI actions wait while it is shown; its indicator is on zone 9.
#include <windows.h>

#include <array>
#include <atomic>

#include "HostTime.h"
#include "query/GDQuery.h"

class CGDLocator : public CGDQuery {
public:
    static constexpr int kLocatorCount = 4;

    CGDLocator(CControlSurface* surface, CCritSec& drawLock);

    void GetChoiceLabel(int item, char* label) override;
    int GetChoiceState(int item) override;
    int GetChoiceCount() override;
    HRESULT SelectChoice(int item) override;
    HRESULT OnQueryActive(BOOL active) override;

    // Whether a locator has been stored; once stored it stays so.
    bool IsStored(int locator) const { return m_stored[locator].load(); }

private:
    // Written by choices on the input thread; the stored flags are read by
    // draws on any thread.
    std::array<HostTime, kLocatorCount> m_locators{};
    std::array<std::atomic<bool>, kLocatorCount> m_stored{};
};
