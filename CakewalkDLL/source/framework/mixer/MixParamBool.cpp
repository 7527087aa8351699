/*
 * Turns presses of one button into host values of 1.0 or 0.0, and host values back into on or off
 * feedback. The constructor picks the mode, and a press then ends in SetBool, which writes through
 * the base class. Host values come in through RefreshValue, whose ShowHostValue call leads to
 * SendFeedback. The last state shown is kept between calls so that an unchanged value sends
 * nothing.
 */
#include "mixer/MixParamBool.h"

#include "HostMixerIds.h"
#include "midi/MidiMsg.h"

CMixParamBool::CMixParamBool(CControlSurface* surface, CMidiMsg* inputMsg, DWORD onValue, DWORD offValue,
                             CMidiMsg* onFeedbackMsg, DWORD onFeedbackValue, CMidiMsg* offFeedbackMsg,
                             DWORD offFeedbackValue)
    : CBaseMixParam(surface),
      m_inputMsg(inputMsg),
      m_onFeedbackMsg(onFeedbackMsg),
      m_onFeedbackValue(onFeedbackValue),
      m_offFeedbackMsg(offFeedbackMsg),
      m_offFeedbackValue(offFeedbackValue)
{
    if (onValue == offValue) {
        SetMode(kToggle);
        SetToggleValue(onValue);
    } else {
        SetMode(kOnOff);
        SetOnOffValues(onValue, offValue);
    }
    // Two messages cannot know what the other sent last, so each must send
    // whatever it is asked to; one shared message keeps its suppression.
    if (m_onFeedbackMsg && m_offFeedbackMsg && m_onFeedbackMsg != m_offFeedbackMsg) {
        m_onFeedbackMsg->SetSuppressDuplicates(FALSE);
        m_offFeedbackMsg->SetSuppressDuplicates(FALSE);
    }
    ListenTo(m_inputMsg);
}

CMixParamBool::~CMixParamBool() { StopListening(); }

HRESULT CMixParamBool::SetBool(CMidiMsg*, BOOL on)
{
    if (!IsEnabled())
        return S_FALSE;
    return SetHostValue(on ? 1.0f : 0.0f, kTriggerButton);
}

HRESULT CMixParamBool::SendFeedback(float hostValue)
{
    // Exactly 0.5 counts as off. The values 1.0, 1.0, 0.0 send on, nothing, off.
    if (hostValue > 0.5f) {
        if (m_onFeedbackMsg && m_feedbackState != kShowsOn)
            m_onFeedbackMsg->SendValue(m_onFeedbackValue);
        m_feedbackState = kShowsOn;
    } else {
        if (m_offFeedbackMsg && m_feedbackState != kShowsOff)
            m_offFeedbackMsg->SendValue(m_offFeedbackValue);
        m_feedbackState = kShowsOff;
    }
    return UpdateDisplays(hostValue);
}

HRESULT CMixParamBool::ShowUnavailable()
{
    // Sent whatever was shown before. Recording off means that a later off value stays silent
    // while an on value goes out.
    if (m_offFeedbackMsg) {
        m_offFeedbackMsg->SendValue(m_offFeedbackValue);
        m_feedbackState = kShowsOff;
    }
    return CBaseMixParam::ShowUnavailable();
}

HRESULT CMixParamBool::ResetFeedback()
{
    for (CMidiMsg* msg : {m_onFeedbackMsg, m_offFeedbackMsg})
        if (msg)
            msg->ResetLastSent();
    // Matches neither test in SendFeedback, so the next value is sent whether it is on or off.
    m_feedbackState = kShowsNothingKnown;
    return CBaseMixParam::ResetFeedback();
}

HRESULT CMixParamBool::RefreshValue(const float* given)
{
    // A toggle flips from the host's state, not from its own last press.
    float shown;
    if (ShowHostValue(given, &shown))
        SyncFromBool(shown > 0.5f);
    return S_OK;
}
