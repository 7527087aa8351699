/*
 * Presents the selected strip's inserts as choices and turns a choice into a request for the
 * insert-selection state. Strip, count and names are fetched anew in each call and none is kept
 * here. The base drives it: a change of a followed state leads to OnQueryActive and, while the
 * query is shown, to a draw that asks for states and labels.
 */
#include "query/GDChooseInsert.h"

#include <cstring>

#include "HostMixerIds.h"
#include "midi/Abbreviate.h"
#include "mixer/HostValues.h"
#include "surface/ControlSurface.h"
#include "surface/HostRef.h"
#include "surface/SurfaceStates.h"

namespace {

// The states of the mapped group: the current container's selected strip.
constexpr WORD kMappedGroup = 0;
// An insert's name fills four characters; a blank keeps the labels apart.
constexpr int kNameWidth = 4;

struct SelectedStrip {
    DWORD type;
    DWORD number;
};

SelectedStrip SelectedStripOf(CControlSurface* surface)
{
    return {surface->GetHostStripType(kMappedGroup), static_cast<DWORD>(surface->GetSelectedStrip(kMappedGroup))};
}

}  // namespace

CGDChooseInsert::CGDChooseInsert(CControlSurface* surface, CCritSec& drawLock)
    : CGDQuery(Query::kChooseInsert, surface, drawLock)
{
    // The base constructor has finished by now, so a value told during these calls already reaches
    // this class's overrides.
    Subscribe(DeviceState::kContainer);
    Subscribe(DeviceState::kSelectedTrack);
    Subscribe(DeviceState::kSelectedMains);
    Subscribe(DeviceState::kSelectedBus);
}

int CGDChooseInsert::GetChoiceCount()
{
    auto mixer = HostMixerOf(GetSurface());
    if (!mixer)
        return 0;
    const SelectedStrip strip = SelectedStripOf(GetSurface());
    float count = 0.0f;
    // The result is not looked at: count starts at 0, so a call that fails without writing it
    // passes 0 on.
    mixer->GetParamValue(strip.type, strip.number, kParamInsertCount, 0, &count);
    return HostInsertCount(count);
}

int CGDChooseInsert::GetChoiceState(int item)
{
    // With fewer than eight inserts the base still asks about every position: with 3 inserts,
    // items 3 to 7 are unavailable.
    if (item >= GetChoiceCount())
        return kChoiceUnavailable;
    return item == GetStateValue(DeviceState::kSelectedInsert) ? kChoiceCurrent : kChoiceAvailable;
}

void CGDChooseInsert::GetChoiceLabel(int item, char* label)
{
    // Blanked first, because the early returns below must still leave five characters in the
    // base's line.
    std::memcpy(label, kBlankLabel, kLabelWidth);
    if (item >= GetChoiceCount())
        return;
    auto mixer = HostMixerOf(GetSurface());
    if (!mixer)
        return;
    const SelectedStrip strip = SelectedStripOf(GetSurface());
    CHostText name;
    const HRESULT hr = mixer->GetParamName(strip.type, strip.number, kParamInsertName, static_cast<DWORD>(item),
                                           name.Buffer(), name.Length());
    // A name the host does not give counts as empty.
    const char* text = SUCCEEDED(hr) ? name.Text() : "";
    Abbreviate(text, SUCCEEDED(hr) ? static_cast<int>(name.TextLength()) : 0, label, kNameWidth, ' ');
}

HRESULT CGDChooseInsert::SelectChoice(int item)
{
    RequestState(DeviceState::kSelectedInsert, item);
    return S_OK;
}

HRESULT CGDChooseInsert::OnQueryActive(BOOL active)
{
    HoldTransportWhileShown(active);
    return S_OK;
}
