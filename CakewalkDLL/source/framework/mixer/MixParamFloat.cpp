/*
 * Carries a control's position to the host and the host's value back, and tracks whether the
 * control is held. Touch and release arrive in OnMsgValue, positions in SetFloat. While the touch
 * lasts, BindParam only remembers the binding asked for, and ReleaseTouch applies it. These steps
 * share one re-entrant lock, so a rebinding cannot slip in between a touch and its record.
 */
#include "mixer/MixParamFloat.h"

#include "HostMixerIds.h"
#include "midi/MidiMsg.h"

CMixParamFloat::CMixParamFloat(CControlSurface* surface, CMidiMsg* inputMsg, CMidiMsg* feedbackMsg, CMidiMsg* touchMsg,
                               DWORD touchValue, CMidiMsg* releaseMsg, DWORD releaseValue)
    : CBaseMixParam(surface),
      m_inputMsg(inputMsg),
      m_feedbackMsg(feedbackMsg),
      m_touchMsg(touchMsg),
      m_touchValue(touchValue),
      m_releaseMsg(releaseMsg),
      m_releaseValue(releaseValue)
{
    if (!m_feedbackMsg)
        SetSoftPickup(TRUE);
    for (CMidiMsg* msg : {m_inputMsg, m_touchMsg, m_releaseMsg})
        ListenTo(msg);
}

CMixParamFloat::~CMixParamFloat() { StopListening(); }

HRESULT CMixParamFloat::SetFloat(CMidiMsg* msg, float position)
{
    // The touch and release messages are listened to as well, but their values must not move the
    // parameter.
    if (!IsEnabled() || msg != m_inputMsg)
        return S_FALSE;
    const float hostValue = TaperToHost(position);
    // Acceptance outlasts the release: a refused touch or EndTouch clears it.
    const DWORD trigger = HasTouchMsgs() && m_touchAccepted ? kTriggerTouched : kTriggerUntouched;
    return SetHostValue(hostValue, trigger);
}

HRESULT CMixParamFloat::OnMsgValue(CMidiMsg* msg, int value)
{
    CCritSecLock lock(Lock());
    if (!IsEnabled() || !HasTouchMsgs())
        return S_FALSE;
    // The touch comes first, so one message can carry both values.
    if (msg == m_touchMsg && Matches(m_touchValue, value)) {
        const HRESULT hr = SetTouch(TRUE);
        // Only S_OK counts as acceptance; another success code such as S_FALSE is treated as a
        // refusal.
        if (hr == S_OK) {
            m_touchAccepted = TRUE;
            m_touched = TRUE;
        } else {
            m_touchAccepted = FALSE;
        }
        return hr;
    }
    if (msg == m_releaseMsg && Matches(m_releaseValue, value) && m_touchAccepted)
        return ReleaseTouch();
    return S_FALSE;
}

HRESULT CMixParamFloat::EndTouch()
{
    CCritSecLock lock(Lock());
    const HRESULT hr = m_touched ? ReleaseTouch() : S_FALSE;
    m_touchAccepted = FALSE;
    return hr;
}

HRESULT CMixParamFloat::ReleaseTouch()
{
    m_touched = FALSE;
    // The host is told of the release on the binding it was touched on.
    const HRESULT hr = SetTouch(FALSE);
    // Done whatever the host answered, so a failed release does not leave the control on the old
    // strip.
    TakeRefusedBinding();
    return hr;
}

HRESULT CMixParamFloat::BindParam(DWORD stripType, DWORD stripNumber, DWORD paramId, DWORD paramNumber)
{
    CCritSecLock lock(Lock());
    const CMixBinding requested{stripType, stripNumber, paramId, paramNumber};
    // Being asked for the present binding cancels an earlier refusal: held on strip 3, refused 11,
    // then asked for 3 again, the control stays on 3 after release.
    if (GetBinding() == requested) {
        m_refusedBinding.reset();
        return S_FALSE;
    }
    if (m_touched) {
        // Only the latest request is kept: asked for strip 11 and then 19 while held, the control
        // goes to 19.
        m_refusedBinding = requested;
        return E_FAIL;
    }
    m_refusedBinding.reset();
    return CBaseMixParam::BindParam(stripType, stripNumber, paramId, paramNumber);
}

void CMixParamFloat::TakeRefusedBinding()
{
    if (!m_refusedBinding)
        return;
    const CMixBinding binding = *m_refusedBinding;
    m_refusedBinding.reset();
    CBaseMixParam::BindParam(binding.stripType, binding.stripNumber, binding.paramId, binding.paramNumber);
}

HRESULT CMixParamFloat::ShowUnavailable()
{
    // Zero goes out as a position, without passing through the taper.
    if (m_feedbackMsg)
        m_feedbackMsg->SendFloat(0.0f);
    return CBaseMixParam::ShowUnavailable();
}

HRESULT CMixParamFloat::ResetFeedback()
{
    if (m_feedbackMsg)
        m_feedbackMsg->ResetLastSent();
    return CBaseMixParam::ResetFeedback();
}

HRESULT CMixParamFloat::RefreshValue(const float* given)
{
    float shown;
    if (ShowHostValue(given, &shown) && m_inputMsg)
        SyncFromHost(shown, m_inputMsg);
    return S_OK;
}

HRESULT CMixParamFloat::SendFeedback(float hostValue)
{
    if (m_feedbackMsg)
        m_feedbackMsg->SendFloat(TaperFromHost(hostValue));
    return UpdateDisplays(hostValue);
}

// A subclass that overrides one taper needs the inverse in the other, or the feedback shows a
// different position from the one set: if 0.5 goes out as 0.25, then 0.25 must come back as 0.5.
float CMixParamFloat::TaperToHost(float position) { return position; }
float CMixParamFloat::TaperFromHost(float hostValue) { return hostValue; }
