#pragma once
// The states through which the framework knows what the surface shows. In
// each state group (the high 16 bits of a state id): the container (tracks,
// buses or mains) and, per container, its bank offset (the first strip shown)
// and its selected strip.
#include <windows.h>

#include "HostMixerIds.h"

// Values of the container state.
enum Container : int { kTracksContainer = 0, kBusesContainer = 1, kMainsContainer = 2 };

// State indexes within a group.
constexpr WORD kContainerState = 1;
constexpr WORD kTrackBankOffsetState = 2;
constexpr WORD kTrackSelectedStripState = 3;
constexpr WORD kBusBankOffsetState = 4;
constexpr WORD kBusSelectedStripState = 5;
constexpr WORD kMainsBankOffsetState = 6;
constexpr WORD kMainsSelectedStripState = 7;

constexpr DWORD StateId(WORD group, WORD index) { return (static_cast<DWORD>(group) << 16) | index; }

constexpr bool IsContainer(int value) { return value >= kTracksContainer && value <= kMainsContainer; }

// The bank offset and selected strip states of a container.
constexpr WORD BankOffsetState(Container container) { return static_cast<WORD>(kTrackBankOffsetState + 2 * container); }
constexpr WORD SelectedStripState(Container container)
{
    return static_cast<WORD>(kTrackSelectedStripState + 2 * container);
}

// The host strip type of a container value; tracks for any other value.
constexpr DWORD HostStripTypeOf(int container)
{
    return container == kBusesContainer   ? kHostStripBuses
           : container == kMainsContainer ? kHostStripMains
                                          : kHostStripTracks;
}
