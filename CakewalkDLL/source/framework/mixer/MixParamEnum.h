#pragma once
// A stepped host mixer parameter: increment and decrement values of the input
// message step the value by a step table, clamped to the range of the bound
// parameter id, and the value goes to the host as a button's would.
#include <windows.h>

#include "mixer/BaseMixParam.h"

class CMixParamEnum : public CBaseMixParam {
public:
    // A second increment or decrement value of kNoValue adds no step.
    static constexpr DWORD kNoValue = 0xFFFFFFFF;

    CMixParamEnum(CControlSurface* surface, CMidiMsg* inputMsg, DWORD incrementValue, DWORD decrementValue,
                  DWORD secondIncrementValue, int secondIncrementStep, DWORD secondDecrementValue,
                  int secondDecrementStep);
    ~CMixParamEnum() override;

    HRESULT OnMsgValue(CMidiMsg* msg, int value) override;
    int GetValueType() override { return kIntValue; }
    // The range of the bound id; 0 to 0 while disabled or for other ids.
    int GetValueMin() override;
    int GetValueMax() override;
    // Shows the host value and steps on from it.
    HRESULT RefreshValue(const float* hostValue) override;

    CMidiMsg* GetInputMsg() const { return m_inputMsg; }

private:
    CMidiMsg* const m_inputMsg;
};
