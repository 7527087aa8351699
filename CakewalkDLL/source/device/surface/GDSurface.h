#pragma once
// The Glidedeck's device surface: the device of CControlSurface. It declares
// the device's messages, numbered states, transitions and transport bindings
// when the host connects (GDSurfaceDeclaration.cpp); reads most buttons
// itself from the raw MIDI input and keeps their LEDs (GDSurfaceButtons.cpp,
// GDSurfaceSelection.cpp); sends the connect and disconnect sequences, the
// status text and the transport LEDs (GDSurfaceLifecycle.cpp); follows the
// host on every refresh (GDSurfaceRefresh.cpp); and keeps the user-button
// settings of the property page (GDSurfaceSettings.cpp).
//
// The declaration is made once per object: a second Connect reuses it, so
// nothing is declared twice. The process-wide button state and tables are in
// ButtonState.h and ButtonTables.h; what this surface's LEDs show of its host
// is its own (ShownState.h).
#include <windows.h>

#include <array>
#include <memory>

#include "HostInterfaces.h"
#include "bank/MixStripBank.h"
#include "common/CritSec.h"
#include "midi/MidiMsg.h"
#include "strip/GDStrip.h"
#include "surface/ShownState.h"
#include "surface/SurfaceImp.h"

class CControlSurface;
class CGDChoiceLedUpdater;
class CGDChooseInsert;
class CGDCommand;
class CGDContainerMode;
class CGDContainerPicker;
class CGDEncoderStateShifter;
class CGDFineTweakMode;
class CGDLocator;
class CGDMeterMode;
class CGDTransport;
class CSonarContainerBankShifter;
class CStateShifter;

class CGDSurface : public CSurfaceImp {
public:
    explicit CGDSurface(CControlSurface* owner);
    ~CGDSurface() override;

    // ---- The framework's device operations ---------------------------------
    HRESULT Build() override;
    HRESULT OnConnect() override;
    HRESULT OnDisconnect() override;
    void GetStatusText(char* text) override;
    HRESULT OnRawMidiMsg(DWORD shortMsg) override;

    // ---- Buttons and LEDs ----------------------------------------------------
    // Shift: a tap toggles the latch; held longer than the tap time, Shift
    // acts while held.
    HRESULT HandleShift(DWORD value);
    // Sets the LED-state row of key by the value and shows it on led.
    HRESULT UpdateLed(DWORD key, DWORD value, BYTE led);
    // Keeps the Stop, Play and Record LEDs a radio group after key lit.
    HRESULT UpdateTransportLeds(DWORD key);
    // False while the LED that key shares shows a toggle that is on.
    bool CanClearLed(DWORD key);
    // Left, Right, Bank and Output: moves the selection and the bank.
    HRESULT StepSelection(DWORD command, DWORD value, BYTE led);
    // Read, Write and Off.
    HRESULT ToggleAutomation(DWORD command, DWORD value, BYTE led);
    // The fader's touch lights the Touch LED while write automation is on.
    HRESULT UpdateTouchLed(DWORD command, DWORD value, BYTE led);
    HRESULT TogglePunch(DWORD command, DWORD value, BYTE led);

    // ---- Hooks the framework reaches through the glue --------------------------
    HRESULT OnRefreshSurface();
    HRESULT SetTransportLedState(DWORD status);
    static BYTE IsAutomationEnabled();

    // ---- User-button settings (the property page, through the glue) ------------
    void MarkMappingsSet();
    void SetUserCommand(DWORD commandId);
    void SetProjCommand(DWORD commandId);
    void SetShiftMixCommand(DWORD commandId);
    void SetShiftProjCommand(DWORD commandId);
    void SetShiftTrnsCommand(DWORD commandId);
    DWORD AreMappingsSet();
    DWORD GetUserCommand();
    DWORD GetProjCommand();
    DWORD GetShiftMixCommand();
    DWORD GetShiftProjCommand();
    DWORD GetShiftTrnsCommand();
    void SetLinkWai(BYTE link);
    bool IsLinkWai();
    // Copies the five stored commands into the button and LED tables.
    void UpdateUserButtons();
    void UpdateUserButton();
    void UpdateProjButton();
    void UpdateShiftMixButton();
    void UpdateShiftProjButton();
    void UpdateShiftTrnsButton();

private:
    // ---- Declaration -------------------------------------------------------------
    HRESULT Declare(bool meterCapability);
    HRESULT DeclareStates(bool meterCapability);
    HRESULT DeclareBankShifters();
    void BindTransport();
    // Deletes what a declaration made, listeners before what they follow.
    void Teardown();
    // The states that start anew on every connect.
    void RestartConnectionStates();

    // ---- Helpers -----------------------------------------------------------------
    HRESULT SendShort(DWORD word);
    HRESULT SendLed(BYTE led, BYTE value);
    // The value of a settings state (kFirstSetting to kLastSetting), 0 while
    // it does not exist.
    int SettingValue(DWORD id) const;
    void SetSettingState(DWORD id, DWORD value);
    // Copies one stored setting into its button field and LED-state row.
    void UpdateUserField(int update);
    // Stores a user command in its setting, then copies it.
    void StoreUserCommand(int update, DWORD commandId);
    // Left, Right and Output after their LED: moves the selection and the
    // bank, and writes the WAI link.
    HRESULT MoveSelection(DWORD command);
    // Moves the selected index of stripType by step among count strips and
    // returns it; an empty container selects 0.
    DWORD StepSelectedIndex(DWORD stripType, int step, DWORD count);
    // The refresh's parts, in their order.
    // True when the refresh ends here: the host failed the read (result 0)
    // or the LED changed (result: the send's).
    bool RefreshTransportToggle(IHostTransport* transport, DWORD flag, DWORD key, BYTE led, HRESULT* result);
    HRESULT RefreshSelection(IHostMixer* mixer, DWORD* first, DWORD* stripType);
    HRESULT RefreshAutomationLed(HRESULT read, BOOL enabled, DWORD key, BYTE led);
    HRESULT RepeatHeldSelection();

    // What this surface's LEDs show of its host; started anew on every connect.
    DeviceShownState m_shown;

    // ---- The sixteen messages, in their order ------------------------------------
    CMidiMsg m_zone10Msg;
    CMidiMsg m_zone11Msg;
    CMidiMsg m_rewindMsg;
    CMidiMsg m_forwardMsg;
    CMidiMsg m_stopMsg;
    CMidiMsg m_playMsg;
    CMidiMsg m_recordMsg;
    CMidiMsg m_zone14Msg;
    CMidiMsg m_zone15Msg;
    CMidiMsg m_zone15SecondMsg;
    CMidiMsg m_zone27Msg;
    CMidiMsg m_zone9Msg;
    CMidiMsg m_zone8Msg;
    CMidiMsg m_encoderPageMsg;      // controller 72
    CMidiMsg m_parameterChoiceMsg;  // controller 73
    CMidiMsg m_displayLineMsg;

    // ---- What the declaration creates ----------------------------------------------
    std::unique_ptr<CStateShifter> m_container;                       // 1
    std::unique_ptr<CStateShifter> m_meterMode;                       // 22, with the host's meter capability
    std::unique_ptr<CStateShifter> m_zoneShift;                       // 15
    std::unique_ptr<CStateShifter> m_activeQuery;                     // 19
    std::unique_ptr<CStateShifter> m_encoderMode;                     // 20
    std::unique_ptr<CStateShifter> m_parameterChoice;                 // 18
    std::unique_ptr<CGDEncoderStateShifter> m_trackEncoderPage;       // 16
    std::unique_ptr<CGDEncoderStateShifter> m_busEncoderPage;         // 17
    std::unique_ptr<CStateShifter> m_bankStep;                        // 12
    std::unique_ptr<CSonarContainerBankShifter> m_trackOffset;        // 2
    std::unique_ptr<CSonarContainerBankShifter> m_busOffset;          // 4
    std::unique_ptr<CSonarContainerBankShifter> m_mainsOffset;        // 6
    std::unique_ptr<CSonarContainerBankShifter> m_selectedTrack;      // 3
    std::unique_ptr<CSonarContainerBankShifter> m_selectedBus;        // 5
    std::unique_ptr<CSonarContainerBankShifter> m_selectedMains;      // 7
    std::unique_ptr<CSonarContainerBankShifter> m_selectedInsert;     // 9
    std::unique_ptr<CSonarContainerBankShifter> m_insertParamOffset;  // 10
    std::unique_ptr<CStateShifter> m_fineTweak;                       // 21
    std::unique_ptr<CGDFineTweakMode> m_fineTweakMode;                // shows state 21
    std::unique_ptr<CStateShifter> m_recReadyFunction;                // 13
    std::unique_ptr<CStateShifter> m_zoneSwitchFunction;              // 14
    std::array<std::unique_ptr<CStateShifter>, 7> m_settings;         // 1000 to 1006
    std::unique_ptr<CMixStripBank<CGDStrip>> m_stripBank;
    // One draw on the eight position LEDs at a time: a query's or the
    // container picker's. Declared before them, so it outlives them.
    CCritSec m_positionDrawLock;
    // The queries the active-query state shows (query/).
    std::unique_ptr<CGDTransport> m_transportQuery;
    std::unique_ptr<CGDMeterMode> m_meterQuery;  // with the host's meter capability
    std::unique_ptr<CGDLocator> m_locatorQuery;
    std::unique_ptr<CGDContainerMode> m_containerQuery;
    std::unique_ptr<CGDChooseInsert> m_chooseInsertQuery;
    std::unique_ptr<CGDContainerPicker> m_containerPicker;
    std::unique_ptr<CGDChoiceLedUpdater> m_choiceLeds;
    std::unique_ptr<CGDCommand> m_command;

    bool m_declared = false;
    bool m_transportConditionAdded = false;
};
