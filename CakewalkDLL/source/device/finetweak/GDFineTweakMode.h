#pragma once
// The fine-tweak display: the host mixer parameter changed last, shown on the
// surface's display line in four fields of ten characters (strip name, insert
// name or blanks, parameter name, value text). A parameter change through
// the surface brings it up; it goes away 2000 ms after the last change. The
// fine-tweak button holds it up, whatever was queued before the press, and
// its release takes it down; the next change starts the 2000 ms again.
//
// The fine-tweak display state says whether it is up (Display below). The
// strip leaves its name field alone while that state is not 0.
//
// No lock of its own. OnLastParamChange runs on the timer thread and only
// records state changes and asks the host for a refresh; OnStateChange runs
// where state changes are applied; the fields are drawn in the refresh the
// host addresses to this object, under the surface lock. The messages lock
// their own sends.
#include <windows.h>

#include <atomic>

#include "host/HostNotifyListener.h"
#include "midi/MidiMsg.h"
#include "state/MultiStateListener.h"
#include "timer/LastParamChange.h"

class CControlSurface;
struct IHostMixer;

class CGDFineTweakMode : public CLastParamChangeListener, public CMultiStateListener, public CHostNotifyListener {
public:
    // Values of the fine-tweak display state.
    enum Display : int { kOff = 0, kShownAfterChange = 1, kHeld = 2 };
    // How long the display stays up after the last change.
    static constexpr DWORD kShowForMs = 2000;

    // Follows the parameter changes, the fine-tweak display state and the
    // refreshes addressed to it; configures the four field messages.
    explicit CGDFineTweakMode(CControlSurface* owner);
    // Leaves the notifier, the state and the dispatcher first, so that no
    // thread reaches the object while its messages go.
    ~CGDFineTweakMode() override;

    // After a parameter change: brings the display up, or has it redrawn,
    // and puts its going away 2000 ms after this change, unless held.
    void OnLastParamChange() override;
    // The display came up (or changed how): all four fields are drawn anew
    // at the host's answer.
    HRESULT OnStateChange(DWORD stateId, int value) override;
    // Draws the fields on every second answer while the display is up.
    HRESULT RefreshFromHost(DWORD flags, DWORD cookie) override;

private:
    // The parameter the host set last, as the notifier recorded it.
    struct LastParam {
        DWORD stripType;
        DWORD stripNumber;
        DWORD paramId;
        DWORD paramNumber;
    };

    void ConfigureField(CMidiMsg& field, int index, DWORD reservedTail);
    void DrawFields(IHostMixer& mixer, const LastParam& param);
    int DisplayState() const;
    // Drops the display state's changes still queued (its going away, or its
    // coming up after a change), so that a hold keeps the display up.
    void DropQueuedChanges();
    bool HasLastParam() const;

    // The four fields, positions 0, 10, 20 and 30 of the display line.
    CMidiMsg m_stripNameField;
    CMidiMsg m_insertNameField;
    CMidiMsg m_paramNameField;
    CMidiMsg m_valueField;
    CControlSurface* m_pOwner;
    // Answered refreshes counted while the display is up; the even ones draw.
    // Restarted whenever the display is to be drawn anew.
    std::atomic<LONG> m_refreshCount{0};
};
