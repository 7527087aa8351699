#pragma once
// One control of the surface tied to one parameter of the host's mixer. The
// parameter is named by a binding of four numbers that every host mixer call
// takes. Whether the binding exists on the host is decided on every call, so
// that a surface banked over strips with fewer parameters, or past the last
// strip, never writes to a parameter that is not there. The kinds
// (CMixParamFloat, CMixParamBool, CMixParamBoolEx, CMixParamEnum) turn MIDI
// input into host values and send the host value back; this base writes the
// host value, asks for a refresh addressed to itself, and shows the value
// text and a label on two text messages.
//
// Locking: one re-entrant lock over the binding and the host calls made for
// it, taken by MIDI input (through the kinds) and by refreshes (under the
// surface lock). Lock order: docs/architecture.md.
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "common/CritSec.h"
#include "host/HostNotifyListener.h"
#include "midi/MidiMsgListener.h"

class CControlSurface;
class CMidiMsg;

// Strip type, strip number, parameter id and parameter number.
struct CMixBinding {
    DWORD stripType = 0;
    DWORD stripNumber = 0;
    DWORD paramId = 0;
    DWORD paramNumber = 0;

    bool operator==(const CMixBinding& other) const
    {
        return stripType == other.stripType && stripNumber == other.stripNumber && paramId == other.paramId
               && paramNumber == other.paramNumber;
    }
};

class CBaseMixParam : public CMidiMsgListener, public CHostNotifyListener {
public:
    // IsUnavailable's answers besides a host failure code.
    static constexpr LONG kAvailable = 0;
    static constexpr LONG kUnavailable = 1;

    explicit CBaseMixParam(CControlSurface* surface);
    ~CBaseMixParam() override;

    // ---- CMidiMsgListener: the base reacts to no MIDI ------------------------
    HRESULT OnMsgValue(CMidiMsg* msg, int value) override;
    HRESULT SetBool(CMidiMsg* msg, BOOL on) override;
    HRESULT SetFloat(CMidiMsg* msg, float position) override;

    // ---- Binding -------------------------------------------------------------
    // E_INVALIDARG, and nothing changes, when the strip does not exist.
    virtual HRESULT SetStripNumber(DWORD number);
    // Store the new strip (or binding) whether or not it exists on the host:
    // S_OK and a refresh request when it does, S_FALSE when it does not.
    virtual HRESULT SetStrip(DWORD stripType, DWORD stripNumber);
    virtual HRESULT SetValueTextMsg(CMidiMsg* msg);
    virtual HRESULT ShowValueText(BOOL show);
    virtual HRESULT ShowLabel(BOOL show);
    virtual HRESULT SetLabelMsg(CMidiMsg* msg);
    // A custom label in place of the host's parameter name; a null or empty
    // text removes it (S_FALSE). Shown at the next display update.
    virtual HRESULT SetLabel(const char* text);
    virtual HRESULT BindParam(DWORD stripType, DWORD stripNumber, DWORD paramId, DWORD paramNumber);
    virtual HRESULT BindInsertParam(DWORD stripType, DWORD stripNumber, WORD insert, WORD insertParam);
    // The host's write enable of the binding: E_FAIL when it is unavailable,
    // E_UNEXPECTED without the host mixer.
    virtual HRESULT SetWriteEnable(BOOL enable);
    virtual HRESULT GetWriteEnable(BOOL* enabled);
    // A disabled parameter ignores MIDI input and refreshes; enabling asks
    // the host for a refresh.
    virtual HRESULT SetEnabled(BOOL enabled);
    // Which refreshes are taken, by the listener's refresh count c: 1 odd c
    // only, 2 even c only, 500 and above all but multiples of (divider - 499),
    // anything else every refresh.
    virtual HRESULT SetRefreshDivider(DWORD divider);

    // ---- Values and displays ---------------------------------------------------
    // "n/a" on both displays (the kinds also switch their feedback off).
    virtual HRESULT ShowUnavailable();
    // Forgets what was last sent, so the next feedback goes out again.
    virtual HRESULT ResetFeedback();
    // Writes the host value when the binding is available: then a refresh
    // request and the last-parameter record follow whatever the host
    // answered. S_FALSE, or the availability test's failure code, without a
    // host call when it is not.
    virtual HRESULT SetHostValue(float value, DWORD trigger);
    virtual HRESULT GetHostValue(float* value);
    virtual BOOL IsTouched();
    // Ends a touch whose release will never come (the connection ends): the
    // kinds with touch handling release it as their release message would,
    // and forget the host's acceptance. S_FALSE here: nothing is held.
    virtual HRESULT EndTouch();
    // Shows a host value: the given one, or null to read it from the host.
    virtual HRESULT RefreshValue(const float* hostValue);
    virtual HRESULT SendFeedback(float hostValue);
    virtual HRESULT UpdateDisplays(float hostValue);

    // ---- CHostNotifyListener --------------------------------------------------
    HRESULT RefreshFromHost(DWORD flags, DWORD cookie) override;

    // ---- Availability ----------------------------------------------------------
    // 0 available, 1 unavailable, or the host's failure code (unavailable too).
    LONG IsUnavailable(DWORD stripType, DWORD stripNumber, DWORD paramId, DWORD paramNumber);
    // 1 also when the id does not carry that kind of value.
    LONG IsUnavailableFloat(DWORD stripType, DWORD stripNumber, DWORD paramId, DWORD paramNumber);
    LONG IsUnavailableBool(DWORD stripType, DWORD stripNumber, DWORD paramId, DWORD paramNumber);
    LONG IsUnavailableEnum(DWORD stripType, DWORD stripNumber, DWORD paramId, DWORD paramNumber);
    // 1 when the host has no such strip, 0 when it has, or the failure of
    // getting the host mixer.
    LONG IsStripOutOfRange(DWORD stripType, DWORD stripNumber);
    // S_OK when the strip has the insert and the insert the parameter,
    // S_FALSE when not, E_UNEXPECTED without the host mixer.
    HRESULT CheckInsertParam(DWORD stripType, DWORD stripNumber, WORD insert, WORD insertParam);
    BOOL IsTrackParam13Set(DWORD stripType, DWORD stripNumber);

    // The host's touch of the binding; no lock of its own.
    HRESULT SetTouch(BOOL touched);

    // ---- Accessors --------------------------------------------------------------
    BOOL IsEnabled() const { return m_enabled.load(); }
    CMixBinding GetBinding() const;
    DWORD GetRefreshDivider() const { return m_refreshDivider.load(); }

protected:
    // The refresh rules of RefreshFromHost: the divider, the enabled flag,
    // and the value 0.0 shown for a binding that is not available.
    void RefreshParam();
    // The first steps of every kind's RefreshValue: takes the given host
    // value or reads it, and sends it as feedback. False, after showing the
    // parameter unavailable, when the host value cannot be read.
    bool ShowHostValue(const float* given, float* shown);
    // The messages a kind listens to, from its construction until it stops
    // listening in its destructor.
    void ListenTo(CMidiMsg* msg);
    void StopListening();
    CCritSec& Lock() const { return m_lock; }

private:
    bool TakesRefresh(LONG count) const;
    HRESULT Bind(const CMixBinding& binding);
    // Runs a write-enable call on the binding when it is available: E_FAIL
    // when it is not, E_UNEXPECTED without the host mixer.
    template <class Call>
    HRESULT OnAvailableBinding(Call call);
    void SendValueText(float hostValue);
    void SendLabel();

    std::atomic<BOOL> m_enabled{TRUE};
    CMixBinding m_binding;
    // Display messages and switches: configured by the owner before the
    // parameter is in use.
    CMidiMsg* m_valueTextMsg = nullptr;
    CMidiMsg* m_labelMsg = nullptr;
    BOOL m_showValueText = TRUE;
    BOOL m_showLabel = TRUE;
    std::string m_customLabel;  // empty: none
    std::vector<CMidiMsg*> m_listenedTo;
    mutable CCritSec m_lock;
    std::atomic<DWORD> m_refreshDivider{0};
};
