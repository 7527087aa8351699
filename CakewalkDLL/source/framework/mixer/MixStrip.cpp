/*
 * Keeps a group of parameters and a name display on whichever host strip the surface position
 * currently shows. SetStrip stores the new strip, then refreshes the name and rebinds the
 * parameters, both of which read what was stored. Refreshes from the host update only the name
 * here.
 */
#include "mixer/MixStrip.h"

#include "midi/MidiMsg.h"
#include "mixer/BaseMixParam.h"
#include "mixer/HostValues.h"
#include "surface/HostRef.h"

CMixStrip::CMixStrip(DWORD stripIndex, CControlSurface* surface)
    : CHostNotifyListener(kMixerMask, surface),
      CMultiStateListener(surface),
      m_stripNumber(stripIndex),
      m_stripIndex(stripIndex)
{
}

CMixStrip::~CMixStrip() { m_params.clear(); }

HRESULT CMixStrip::RefreshFromHost(DWORD, DWORD)
{
    // Strip 3 updates at counts 1, 3, 5 and strip 4 at 2, 4, 6, which spreads the name reads over
    // two refreshes.
    if (static_cast<DWORD>(GetRefreshCount()) % 2 == m_stripIndex % 2)
        UpdateNameDisplay();
    return S_OK;
}

HRESULT CMixStrip::Build() { return S_OK; }

HRESULT CMixStrip::SetStrip(DWORD stripType, DWORD stripNumber)
{
    CCritSecLock lock(m_bindLock);
    // Stored before the two calls below, which would otherwise use the previous strip.
    m_stripType = stripType;
    m_stripNumber = stripNumber;
    UpdateNameDisplay();
    RebindParams();
    return S_OK;
}

BOOL CMixStrip::IsTouched()
{
    for (CBaseMixParam* param : m_params)
        if (param->IsTouched())
            return TRUE;
    return FALSE;
}

void CMixStrip::EndTouches()
{
    // Ending a touch can make a parameter take a binding it refused, so this must not interleave
    // with a move.
    CCritSecLock lock(m_bindLock);
    for (CBaseMixParam* param : m_params)
        param->EndTouch();
}

void CMixStrip::UpdateNameDisplay()
{
    if (!m_nameMsg || !m_showName)
        return;
    CHostText name;
    if (GetStripName(name.Buffer(), name.Length()) == S_OK)
        m_nameMsg->SendText(name.TextLength(), name.Text());
    else
        m_nameMsg->SendText(0, "");
}

HRESULT CMixStrip::RebindParams()
{
    CCritSecLock lock(m_bindLock);
    // The answer of SetStrip is dropped, so one parameter that refuses does not keep the rest from
    // moving.
    for (CBaseMixParam* param : m_params)
        if (RebindParam(param) != 0)
            param->SetStrip(m_stripType, m_stripNumber);
    return S_OK;
}

// S_FALSE is 1, the answer that lets RebindParams move the parameter.
HRESULT CMixStrip::RebindParam(CBaseMixParam*) { return S_FALSE; }

HRESULT CMixStrip::GetStripName(char* buffer, DWORD* length)
{
    auto mixer = HostMixerOf(GetSurface());
    if (!mixer)
        return E_UNEXPECTED;
    return mixer->GetStripName(m_stripType, m_stripNumber, buffer, length);
}

int CMixStrip::AddParam(CBaseMixParam* param)
{
    if (!param)
        return 0;
    return m_params.insert(param).second ? 1 : 0;
}
