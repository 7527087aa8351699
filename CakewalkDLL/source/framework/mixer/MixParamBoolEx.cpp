/*
 * Diverts one special binding from the host parameter's value to the write enable of the whole
 * strip, and leaves other bindings to the parent class. Writing and refreshing make the same test,
 * so the button shows the switch it operates.
 */
#include "mixer/MixParamBoolEx.h"

#include "HostMixerIds.h"
#include "surface/HostRef.h"

namespace {

bool IsWriteAll(const CMixBinding& b) { return b.paramId == kParamRecordArm && b.paramNumber == kParamNumberWriteAll; }

}  // namespace

BOOL CMixParamBoolEx::IsWriteAllBinding() const { return IsWriteAll(GetBinding()) ? TRUE : FALSE; }

HRESULT CMixParamBoolEx::SetHostValue(float value, DWORD trigger)
{
    // One copy serves both the test and the call, so a rebinding in between cannot mix two
    // bindings.
    const CMixBinding b = GetBinding();
    if (!IsWriteAll(b))
        return CMixParamBool::SetHostValue(value, trigger);
    auto mixer = HostMixerOf(GetSurface());
    if (!mixer)
        return E_UNEXPECTED;
    return mixer->SetWriteEnable(b.stripType, b.stripNumber, kParamAllOfStrip, 0, value > 0.5f ? TRUE : FALSE);
}

HRESULT CMixParamBoolEx::RefreshValue(const float* given)
{
    const CMixBinding b = GetBinding();
    if (!IsWriteAll(b))
        return CMixParamBool::RefreshValue(given);
    BOOL enabled = FALSE;
    {
        auto mixer = HostMixerOf(GetSurface());
        if (mixer && FAILED(mixer->GetWriteEnable(b.stripType, b.stripNumber, kParamAllOfStrip, 0, &enabled)))
            enabled = FALSE;
    }
    const float shown = enabled ? 1.0f : 0.0f;
    // Passing a value keeps the parent from reading the bound parameter, which is not the write
    // enable.
    return CMixParamBool::RefreshValue(&shown);
}
