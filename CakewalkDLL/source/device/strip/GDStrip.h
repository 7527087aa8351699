#pragma once
// The Glidedeck's one channel strip: the motor fader, the encoder with its
// ring, the Mute, Solo and RecReady buttons with their LEDs, the zone switch
// and a five-character name field, bound to the host strip that the strip
// bank points it at. Which host parameter each control drives follows the
// device's states: every re-pointing and every change of the container, the
// encoder mode or the fine-tweak display rebinds all six parameters from the
// states as they are then; a change of any other state a parameter's binding
// reads (encoder page, parameter choice, selected strip, insert selection,
// RecReady and zone switch functions, meter mode) rebinds the parameters that
// read it at once.
//
// It runs where state changes are applied and where the host refreshes; its
// moves and rebindings hold the strip's bind lock (CMixStrip), and each
// parameter locks itself.
#include <windows.h>

#include <atomic>
#include <memory>

#include "midi/MidiMsg.h"
#include "mixer/MixStrip.h"

class CControlSurface;
class CGDFaderParam;
class CGDRotaryParam;
class CMixParamBool;
class CMixParamBoolEx;

class CGDStrip : public CMixStrip {
public:
    // Constructs the messages; configures nothing and creates no parameter
    // until Build. Shows the track of its index until the bank points it.
    CGDStrip(DWORD stripIndex, CControlSurface* surface);
    // The parameters first (each leaves its messages), then the messages.
    ~CGDStrip() override;

    // Configures the messages, creates the six parameters and follows the
    // container, active query, fine-tweak display and encoder mode states,
    // which binds every parameter and shows the name before it returns.
    // E_OUTOFMEMORY when a parameter cannot be made.
    HRESULT Build() override;
    // The name only while no query and no fine-tweak display own the display.
    void UpdateNameDisplay() override;
    // Binds one of the six parameters by the states; 0 in every case but a
    // null parameter (E_UNEXPECTED), so that no parameter simply follows the
    // strip.
    HRESULT RebindParam(CBaseMixParam* param) override;
    // In insert mode the name of the insert parameter the encoder drives, or
    // "NoFx " when there is none; otherwise the host strip's name.
    HRESULT GetStripName(char* buffer, DWORD* length) override;
    HRESULT OnStateChange(DWORD stateId, int value) override;

    CGDFaderParam* GetFader() const { return m_fader.get(); }
    CMixParamBool* GetMute() const { return m_mute.get(); }
    CMixParamBool* GetSolo() const { return m_solo.get(); }
    CMixParamBool* GetZoneSwitch() const { return m_zoneSwitch.get(); }
    CMixParamBoolEx* GetArm() const { return m_arm.get(); }
    CGDRotaryParam* GetEncoder() const { return m_encoder.get(); }

private:
    // The host strip on which meter mode last switched the meter on.
    struct MeterStrip {
        DWORD type;
        DWORD number;  // kNoMeterStrip: none
    };
    static constexpr DWORD kNoMeterStrip = 0xFFFFFFFF;
    static constexpr DWORD kNoMeterStripType = 0x7FFFFFFF;
    // The state group of the container and selection states the strip reads.
    static constexpr WORD kStateGroup = 0;

    void ConfigureMessages();
    HRESULT CreateParams();
    void ConfigureNameMsg();
    // The name again, even when unchanged.
    void ShowName();
    // Rebinds the parameters whose binding a state decides (a set of
    // StripParts), under the bind lock.
    void RebindParts(unsigned parts);

    void RebindFader();
    void RebindMute();
    void RebindSolo();
    void RebindZoneSwitch();
    void RebindArm();
    void RebindEncoder();
    // Meter mode's part of the encoder's rebinding; true when the encoder now
    // shows the meter.
    bool RebindMeter();
    void RebindEncoderToMixer();
    void RebindEncoderToInsert();
    // 1 on even host strip numbers, 2 on odd ones: the parameter refreshes on
    // every other host refresh.
    void SetDividerByParity(CBaseMixParam* param);
    // The insert parameter that insert mode gives this strip: on the
    // selected strip, the selected insert's parameter at the first one shown
    // plus the strip's index.
    struct InsertParam {
        DWORD stripType;
        DWORD stripNumber;
        WORD insert;
        WORD param;
    };
    InsertParam SelectedInsertParam();
    // S_OK when the host has the insert parameter.
    HRESULT CheckInsertParam(const InsertParam& insertParam);
    HRESULT GetInsertParamName(char* buffer, DWORD* length);
    int State(DWORD stateId) const { return GetStateValue(stateId); }

    // The eleven messages, in the order of declaration.
    CMidiMsg m_faderMsg;
    CMidiMsg m_encoderMsg;
    CMidiMsg m_zoneSwitchMsg;
    CMidiMsg m_zoneLedMsg;
    CMidiMsg m_nameMsg;
    CMidiMsg m_muteButtonMsg;
    CMidiMsg m_muteLedMsg;
    CMidiMsg m_soloButtonMsg;
    CMidiMsg m_soloLedMsg;
    CMidiMsg m_armButtonMsg;
    CMidiMsg m_armLedMsg;

    std::unique_ptr<CGDFaderParam> m_fader;
    std::unique_ptr<CMixParamBool> m_mute;
    std::unique_ptr<CMixParamBool> m_solo;
    std::unique_ptr<CMixParamBool> m_zoneSwitch;
    std::unique_ptr<CMixParamBoolEx> m_arm;
    std::unique_ptr<CGDRotaryParam> m_encoder;

    // Written by the encoder's rebinding only, which runs under its lock.
    MeterStrip m_meterStrip = {kNoMeterStripType, kNoMeterStrip};
    // Set once Build has bound every parameter: the first reports of the
    // states followed for their bindings find nothing to do.
    std::atomic<bool> m_followsBindingStates{false};
};
