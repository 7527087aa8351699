#pragma once
// A continuous control (a fader, an encoder) on a host mixer parameter: the
// control's position goes to the host through a taper, the host value comes
// back on a feedback message. With touch and release messages the host is
// told when the control is held, and values sent while the host accepted the
// touch carry trigger 0; otherwise they carry trigger 2. A held parameter
// refuses to be bound elsewhere, and takes the last binding it refused when
// the touch ends, so that it follows whatever moved meanwhile.
#include <windows.h>

#include <atomic>
#include <optional>

#include "mixer/BaseMixParam.h"

class CMixParamFloat : public CBaseMixParam {
public:
    // A touch or release value of kAnyValue matches every value.
    static constexpr DWORD kAnyValue = CBindingKey::kAnyValue;

    // Listens to the input message and to the touch and release messages
    // that are given. Without a feedback message the control picks the host
    // value up softly (it must meet the value before it moves it).
    CMixParamFloat(CControlSurface* surface, CMidiMsg* inputMsg, CMidiMsg* feedbackMsg, CMidiMsg* touchMsg,
                   DWORD touchValue, CMidiMsg* releaseMsg, DWORD releaseValue);
    ~CMixParamFloat() override;

    // Touch and release.
    HRESULT OnMsgValue(CMidiMsg* msg, int value) override;
    // The control's position, tapered, to the host.
    HRESULT SetFloat(CMidiMsg* msg, float position) override;
    int GetValueType() override { return kFloatValue; }
    // S_FALSE for the binding already held; E_FAIL while the control is held
    // (the binding is then taken on release).
    HRESULT BindParam(DWORD stripType, DWORD stripNumber, DWORD paramId, DWORD paramNumber) override;
    HRESULT ShowUnavailable() override;
    HRESULT ResetFeedback() override;
    BOOL IsTouched() override { return m_touched.load(); }
    // Held: released on the binding it was touched on, the host told while
    // its interfaces are still held, and the binding refused meanwhile
    // taken; S_FALSE when not held. Either way the host's acceptance of the
    // last touch is forgotten, so the next connection starts untouched.
    HRESULT EndTouch() override;
    HRESULT RefreshValue(const float* hostValue) override;
    HRESULT SendFeedback(float hostValue) override;

    // Between the control's position (0 to 1) and the host's value; the
    // identity here, a device's own curve in a subclass.
    virtual float TaperToHost(float position);
    virtual float TaperFromHost(float hostValue);

    BOOL HasTouchMsgs() const { return m_touchMsg && m_releaseMsg; }
    BOOL IsTouchAccepted() const { return m_touchAccepted.load(); }
    CMidiMsg* GetInputMsg() const { return m_inputMsg; }

private:
    static bool Matches(DWORD expected, int value) { return expected == kAnyValue || expected == DWORD(value); }
    // Clears the touch, tells the host of the release on the binding held
    // and binds what was refused while held; under the lock.
    HRESULT ReleaseTouch();
    // Binds what was refused while held, if anything; under the lock.
    void TakeRefusedBinding();

    CMidiMsg* const m_inputMsg;
    CMidiMsg* const m_feedbackMsg;
    CMidiMsg* const m_touchMsg;
    const DWORD m_touchValue;
    CMidiMsg* const m_releaseMsg;
    const DWORD m_releaseValue;
    std::atomic<BOOL> m_touchAccepted{FALSE};
    std::atomic<BOOL> m_touched{FALSE};
    // The last binding refused while held; under the lock.
    std::optional<CMixBinding> m_refusedBinding;
};
