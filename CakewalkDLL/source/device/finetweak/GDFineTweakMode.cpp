#include "finetweak/GDFineTweakMode.h"

#include <algorithm>

#include "GlidedeckProtocol.h"
#include "HostMixerIds.h"
#include "host/HostNotifyDispatcher.h"
#include "messages/DisplayMessages.h"
#include "mixer/HostValues.h"
#include "state/StateMgr.h"
#include "states/DeviceStates.h"
#include "surface/ControlSurface.h"
#include "surface/HostRef.h"

namespace {

using Glidedeck::kFineTweakFieldWidth;

// The three names always end with a blank, so that they stand apart on the
// line; the value text may fill its ten characters.
const DWORD kNameReservedTail = 1;
const DWORD kValueReservedTail = 0;

enum Field : int { kStripNameField, kInsertNameField, kParamNameField, kValueField };

void SendHostText(CMidiMsg& field, const CHostText& text) { field.SendText(text.TextLength(), text.Text()); }

}  // namespace

CGDFineTweakMode::CGDFineTweakMode(CControlSurface* owner)
    : CLastParamChangeListener(owner),
      CMultiStateListener(owner),
      CHostNotifyListener(0, owner),
      m_stripNameField(owner),
      m_insertNameField(owner),
      m_paramNameField(owner),
      m_valueField(owner),
      m_pOwner(owner)
{
    ConfigureField(m_stripNameField, kStripNameField, kNameReservedTail);
    ConfigureField(m_insertNameField, kInsertNameField, kNameReservedTail);
    ConfigureField(m_paramNameField, kParamNameField, kNameReservedTail);
    ConfigureField(m_valueField, kValueField, kValueReservedTail);
    // Reports the current value at once; before any change that shows nothing.
    Subscribe(DeviceState::kFineTweakDisplay);
}

CGDFineTweakMode::~CGDFineTweakMode()
{
    // The bases would leave only after the messages have gone; the timer
    // thread, a flush or a refresh could reach the object in between.
    if (CLastParamChange* notifier = m_pOwner ? m_pOwner->GetLastParamChange() : nullptr)
        notifier->RemoveListener(this);
    UnsubscribeAll();
    if (CHostNotifyDispatcher* dispatcher = m_pOwner ? m_pOwner->GetDispatcher() : nullptr)
        dispatcher->RemoveListener(this);
}

void CGDFineTweakMode::ConfigureField(CMidiMsg& field, int index, DWORD reservedTail)
{
    ConfigureTextField(field, Glidedeck::FineTweakField(index));
    field.SetReservedTail(reservedTail);
}

int CGDFineTweakMode::DisplayState() const { return GetStateValue(DeviceState::kFineTweakDisplay); }

bool CGDFineTweakMode::HasLastParam() const
{
    const CLastParamChange* notifier = m_pOwner ? m_pOwner->GetLastParamChange() : nullptr;
    return notifier && notifier->HasLastParam();
}

void CGDFineTweakMode::OnLastParamChange()
{
    CStateMgr* states = m_pOwner ? m_pOwner->GetStateMgr() : nullptr;
    if (!states)
        return;
    // Read as it is now: the change recorded here takes effect only at the
    // next flush.
    const int display = DisplayState();
    if (display == kOff)
        states->SetState(DeviceState::kFineTweakDisplay, kShownAfterChange);
    else
        RequestRefresh();
    if (display == kHeld)
        return;
    // Moves a going-away still waiting to 2000 ms from now.
    states->SetStateDelayed(DeviceState::kFineTweakDisplay, kOff, kShowForMs, TRUE);
    // A hold that began since the display was read dropped what was queued
    // before it, but not what this change queued after.
    if (DisplayState() == kHeld)
        DropQueuedChanges();
}

void CGDFineTweakMode::DropQueuedChanges()
{
    if (CStateMgr* states = m_pOwner ? m_pOwner->GetStateMgr() : nullptr)
        states->DropChanges(DeviceState::kFineTweakDisplay);
}

HRESULT CGDFineTweakMode::OnStateChange(DWORD, int)
{
    const int display = DisplayState();
    // Held, the display stays up until the button is released: a going-away
    // queued by the changes before the hold is dropped.
    if (display == kHeld)
        DropQueuedChanges();
    if (!HasLastParam())
        return S_OK;
    // Going away clears nothing: the strip shows its name again.
    if (display == kOff)
        return S_OK;
    for (CMidiMsg* field : {&m_stripNameField, &m_insertNameField, &m_paramNameField, &m_valueField})
        field->ResetLastSent();
    // The count starts again, so the host's answer to this request draws,
    // whatever number of answers came before.
    m_refreshCount = 0;
    RequestRefresh();
    return S_OK;
}

HRESULT CGDFineTweakMode::RefreshFromHost(DWORD, DWORD)
{
    if (DisplayState() == kOff)
        return S_OK;
    // Every second answer draws: a fader moved on and on sends half as much.
    if (m_refreshCount.fetch_add(1) % 2 != 0)
        return S_OK;
    LastParam param = {0, 0, 0, 0};
    if (CLastParamChange* notifier = m_pOwner->GetLastParamChange())
        notifier->GetLastParam(&param.stripType, &param.stripNumber, &param.paramId, &param.paramNumber);
    auto mixer = HostMixerOf(m_pOwner);
    if (!mixer)
        return S_OK;
    DrawFields(*mixer.Get(), param);
    return S_OK;
}

// The host's results are not looked at: a text the host does not deliver
// leaves its buffer empty, and the field shows blanks.
void CGDFineTweakMode::DrawFields(IHostMixer& mixer, const LastParam& param)
{
    const DWORD type = param.stripType;
    const DWORD number = param.stripNumber;

    CHostText stripName;
    mixer.GetStripName(type, number, stripName.Buffer(), stripName.Length());
    SendHostText(m_stripNameField, stripName);

    if (param.paramId == kParamInsertParam) {
        CHostText insertName;
        mixer.GetParamName(type, number, kParamInsertName, InsertOf(param.paramNumber), insertName.Buffer(),
                           insertName.Length());
        SendHostText(m_insertNameField, insertName);
    } else {
        char blanks[kFineTweakFieldWidth];
        std::fill(blanks, blanks + kFineTweakFieldWidth, Glidedeck::kDisplayPad);
        m_insertNameField.SendText(kFineTweakFieldWidth, blanks);
    }

    CHostText paramName;
    mixer.GetParamName(type, number, param.paramId, param.paramNumber, paramName.Buffer(), paramName.Length());
    SendHostText(m_paramNameField, paramName);

    float value = 0.0f;
    mixer.GetParamValue(type, number, param.paramId, param.paramNumber, &value);
    CHostText valueText;
    mixer.GetParamText(type, number, param.paramId, param.paramNumber, value, valueText.Buffer(), valueText.Length());
    SendHostText(m_valueField, valueText);
}
