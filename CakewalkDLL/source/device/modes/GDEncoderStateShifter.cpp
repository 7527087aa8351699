#include "modes/GDEncoderStateShifter.h"

#include "HostMixerIds.h"
#include "midi/MidiMsg.h"
#include "state/StateMgr.h"
#include "surface/ControlSurface.h"
#include "surface/SurfaceStates.h"

namespace {

// A turn's value: bit 6 gives the direction (set: up), the six bits below it
// the size of the step.
constexpr int kTurnUpBit = 0x40;
constexpr int kTurnStepMask = 0x3F;

constexpr WORD kStateGroup = 0;

int TurnStep(int value)
{
    const int size = value & kTurnStepMask;
    return (value & kTurnUpBit) != 0 ? size : -size;
}

}  // namespace

CGDEncoderStateShifter::CGDEncoderStateShifter(CControlSurface* surface, CMidiMsg* input, DWORD id, int initial)
    : CStateShifter(surface, id, initial), m_input(input), m_surface(surface)
{
    if (m_input)
        m_input->AddListener(this);
}

CGDEncoderStateShifter::~CGDEncoderStateShifter()
{
    if (m_input)
        m_input->RemoveListener(this);
}

HRESULT CGDEncoderStateShifter::OnMsgValue(CMidiMsg* msg, int value)
{
    if (msg == nullptr || msg != m_input)
        return S_FALSE;
    const int step = TurnStep(value);
    if (!IsOwnContainerCurrent())
        return S_FALSE;
    if (GetStateValue(DeviceState::kEncoderMode) == kEncoderInsertParams) {
        // From the first insert parameter in its range: a loaded one may lie
        // anywhere, up to the ends of an int, until it is applied again. The
        // state clamps the request when it is applied.
        CStateMgr* states = m_surface ? m_surface->GetStateMgr() : nullptr;
        CStateShifter* firstParam = states ? states->FindState(DeviceState::kFirstInsertParam) : nullptr;
        if (firstParam)
            RequestState(DeviceState::kFirstInsertParam, firstParam->StepFromBoundedValue(step));
        return S_OK;
    }
    // From the page in use: a loaded page may lie anywhere, and the step is
    // at most 63, so the sum stays far from the ends of an int.
    return SetValue(BoundedEncoderPage(GetValue()) + step);
}

HRESULT CGDEncoderStateShifter::SetValue(int value)
{
    if (IsLoading()) {
        StoreRawValue(value);
        return S_FALSE;
    }
    return CStateShifter::SetValue(value);
}

int CGDEncoderStateShifter::GetMax()
{
    const DWORD id = GetId();
    return id == DeviceState::kTrackEncoderPage || id == DeviceState::kBusEncoderPage ? kLastEncoderPage : 0;
}

bool CGDEncoderStateShifter::IsOwnContainerCurrent()
{
    if (!m_surface)
        return false;
    const DWORD stripType = m_surface->GetHostStripType(kStateGroup);
    switch (GetId()) {
    case DeviceState::kTrackEncoderPage: return stripType == kHostStripTracks;
    case DeviceState::kBusEncoderPage: return stripType == kHostStripBuses;
    default: return false;
    }
}

bool CGDEncoderStateShifter::IsLoading() const
{
    CStateMgr* states = m_surface ? m_surface->GetStateMgr() : nullptr;
    return states && states->IsLoading();
}
