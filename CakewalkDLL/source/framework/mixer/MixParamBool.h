#pragma once
// An on/off button on a host mixer parameter, with LED feedback: the on
// feedback goes out when the host value turns on, the off feedback when it
// turns off, each once per change. Equal on and off values make a toggle
// (each arrival of the value flips it); different values set on and off.
#include <windows.h>

#include <atomic>

#include "mixer/BaseMixParam.h"

class CMixParamBool : public CBaseMixParam {
public:
    CMixParamBool(CControlSurface* surface, CMidiMsg* inputMsg, DWORD onValue, DWORD offValue, CMidiMsg* onFeedbackMsg,
                  DWORD onFeedbackValue, CMidiMsg* offFeedbackMsg, DWORD offFeedbackValue);
    ~CMixParamBool() override;

    // 1.0 or 0.0 to the host, as a button (trigger 1).
    HRESULT SetBool(CMidiMsg* msg, BOOL on) override;
    int GetValueType() override { return kBoolValue; }
    HRESULT ShowUnavailable() override;
    HRESULT ResetFeedback() override;
    HRESULT RefreshValue(const float* hostValue) override;
    HRESULT SendFeedback(float hostValue) override;

    CMidiMsg* GetInputMsg() const { return m_inputMsg; }

private:
    // What the feedback messages last showed.
    enum FeedbackState : int { kShowsOff = 0, kShowsOn = 1, kShowsNothingKnown = 2 };

    CMidiMsg* const m_inputMsg;
    CMidiMsg* const m_onFeedbackMsg;
    const DWORD m_onFeedbackValue;
    CMidiMsg* const m_offFeedbackMsg;
    const DWORD m_offFeedbackValue;
    std::atomic<int> m_feedbackState{kShowsNothingKnown};
};
