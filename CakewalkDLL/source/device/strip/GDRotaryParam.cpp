/*
 * Sends the encoder's host value to its ring through a message separate from the base class's own.
 * A refresh takes the value passed in or reads the bound one from the host, sends it to the ring,
 * then runs the base refresh. The ring mode is part of that message's prefix, so it must be set
 * before the value it should apply to.
 */
#include "strip/GDRotaryParam.h"

#include "GlidedeckDisplay.h"
#include "HostMixerIds.h"
#include "strip/StripParamIds.h"
#include "surface/HostRef.h"

CGDRotaryParam::CGDRotaryParam(CControlSurface* surface, DWORD stripIndex, CMidiMsg* inputMsg, CMidiMsg* feedbackMsg,
                               CMidiMsg* touchMsg, DWORD touchValue, CMidiMsg* releaseMsg, DWORD releaseValue)
    : CMixParamFloat(surface, inputMsg, feedbackMsg, touchMsg, touchValue, releaseMsg, releaseValue),
      m_ringMsg(surface),
      m_stripIndex(stripIndex),
      m_ringMode(Glidedeck::kRingModePan)
{
    m_ringMsg.SetType(CMidiMsg::kSysex7);
    m_ringMsg.SetSysexSuffix(Glidedeck::kDisplayTrailer.data(), Glidedeck::kDisplayTrailer.size());
    // The initializer only stores the mode; this call also builds the message prefix.
    SetRingMode(Glidedeck::kRingModePan);
}

HRESULT CGDRotaryParam::SetRingMode(BYTE mode)
{
    const auto prefix = Glidedeck::RingPrefix(mode, static_cast<BYTE>(m_stripIndex));
    m_ringMode = mode;
    return m_ringMsg.SetSysexPrefix(prefix.data(), prefix.size());
}

HRESULT CGDRotaryParam::SetEnabled(BOOL enabled)
{
    // Must be sent here, because RefreshValue sends nothing once the parameter is disabled.
    if (!enabled)
        m_ringMsg.SendValue(0);
    return CMixParamFloat::SetEnabled(enabled);
}

HRESULT CGDRotaryParam::RefreshValue(const float* hostValue)
{
    if (!IsEnabled())
        return S_FALSE;
    const CMixBinding binding = GetBinding();
    if (IsUnavailableFloat(binding.stripType, binding.stripNumber, binding.paramId, binding.paramNumber)) {
        m_ringMsg.SendValue(0);
        return S_OK;
    }
    float value = 0.0f;
    if (hostValue) {
        value = *hostValue;
    } else {
        // Without a mixer, or when the read fails, the ring gets 0.
        auto mixer = HostMixerOf(GetSurface());
        if (!mixer
            || FAILED(mixer->GetParamValue(binding.stripType, binding.stripNumber, binding.paramId, binding.paramNumber,
                                           &value)))
            value = 0.0f;
    }
    // A meter may read above full scale; the ring shows full.
    if (binding.paramId == kParamMeter && value > 1.0f)
        value = 1.0f;
    m_ringMsg.SendFloat(value);
    // Passes on the original pointer: for a meter at 1.2 the ring gets 1.0, the base class still
    // the 1.2.
    return CMixParamFloat::RefreshValue(hostValue);
}
