#pragma once
// A button that is an ordinary host switch, or, bound to the record-arm id
// with number 1, the write-enable switch of all the parameters of its strip.
// The write-all switch works on every strip type, whether or not the strip
// has the record-arm id.
#include <windows.h>

#include "mixer/MixParamBool.h"

class CMixParamBoolEx : public CMixParamBool {
public:
    using CMixParamBool::CMixParamBool;

    // Write-all binding: the strip's write enable, without the availability
    // test, the refresh request or the last-parameter record; E_UNEXPECTED
    // without the host mixer.
    HRESULT SetHostValue(float value, DWORD trigger) override;
    // Write-all binding: shows the strip's write enable, whatever value is
    // given (off when it cannot be read).
    HRESULT RefreshValue(const float* hostValue) override;

    BOOL IsWriteAllBinding() const;
};
