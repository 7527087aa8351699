#include "mixer/MixParamEnum.h"

#include <climits>

#include "HostMixerIds.h"
#include "midi/MidiMsg.h"
#include "mixer/HostValues.h"
#include "surface/HostRef.h"

namespace {

// The ranges by host parameter id. Ids 10 and 12 end one below the number of
// choices that the host gives as the value of ids 9 and 11 (number 0).
struct EnumRange {
    DWORD id;
    int min;
    int max;
    DWORD countId;  // kNoCount: max is fixed
};
const DWORD kNoCount = 0xFFFFFFFF;
const EnumRange kRanges[] = {
    {8, 0, 2, kNoCount},       {10, -1, 0, 9},          {12, -1, 0, 11},
    {14, -1, 16383, kNoCount}, {15, -1, 127, kNoCount}, {16, -127, 127, kNoCount},
    {17, -127, 127, kNoCount},
};

const EnumRange* RangeOf(DWORD id)
{
    for (const EnumRange& range : kRanges)
        if (range.id == id)
            return &range;
    return nullptr;
}

}  // namespace

CMixParamEnum::CMixParamEnum(CControlSurface* surface, CMidiMsg* inputMsg, DWORD incrementValue, DWORD decrementValue,
                             DWORD secondIncrementValue, int secondIncrementStep, DWORD secondDecrementValue,
                             int secondDecrementStep)
    : CBaseMixParam(surface), m_inputMsg(inputMsg)
{
    SetMode(kStepTable);
    // An input value entered twice keeps its first step.
    AddStep(incrementValue, 1);
    AddStep(decrementValue, -1);
    if (secondIncrementValue != kNoValue)
        AddStep(secondIncrementValue, secondIncrementStep);
    if (secondDecrementValue != kNoValue)
        AddStep(secondDecrementValue, -secondDecrementStep);
    ListenTo(m_inputMsg);
}

CMixParamEnum::~CMixParamEnum() { StopListening(); }

HRESULT CMixParamEnum::OnMsgValue(CMidiMsg*, int value)
{
    if (!IsEnabled())
        return S_FALSE;
    return SetHostValue(static_cast<float>(value), kTriggerButton);
}

int CMixParamEnum::GetValueMin()
{
    const EnumRange* range = IsEnabled() ? RangeOf(GetBinding().paramId) : nullptr;
    return range ? range->min : 0;
}

int CMixParamEnum::GetValueMax()
{
    const CMixBinding b = GetBinding();
    const EnumRange* range = IsEnabled() ? RangeOf(b.paramId) : nullptr;
    if (!range)
        return 0;
    if (range->countId == kNoCount)
        return range->max;
    // Without the host's count there are no choices: the range is -1 alone.
    float count = 0.0f;
    auto mixer = HostMixerOf(GetSurface());
    if (!mixer || FAILED(mixer->GetParamValue(b.stripType, b.stripNumber, range->countId, 0, &count)))
        count = 0.0f;
    return TruncateHostValue(count, 0, INT_MAX) - 1;
}

HRESULT CMixParamEnum::RefreshValue(const float* given)
{
    // Steps start from the host's value.
    float shown;
    if (ShowHostValue(given, &shown))
        SetCurrentValue(TruncateHostValue(shown, INT_MIN, INT_MAX));
    return S_OK;
}
