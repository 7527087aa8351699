#pragma once
// The surface's settings page: a combo box of host commands for each of the
// five user-assignable button functions and the option that links the host's
// WAI indicator with the track selection. It stores nothing itself: each
// choice goes at once into the device surface's settings through the
// functions of glue/UserButtonSettings.h, which the host saves and restores
// with the surface's other states.
#include <windows.h>

#include "help/HelpFile.h"
#include "OlePropertyPage.h"

struct ICSProperties;

class CControlSurfacePropPage : public COlePropertyPage {
public:
    // Dialog 105 with caption string 103. Created and deleted by the page's
    // COM wrapper only.
    CControlSurfacePropPage();
    // Releases the surface held; a window that still exists is closed
    // first, as Deactivate would close it.
    ~CControlSurfacePropPage() override;

    // Selects in each combo box the row of the command stored for its
    // function. While no mapping has been stored yet it selects the default
    // rows 1 to 5 instead and stores their commands.
    void RefreshFromSurface();
    // The first row of the combo box whose item data is commandId; row 0
    // ("No Command Assigned ") when none is.
    static int FindComboRow(HWND combo, DWORD commandId);

    // The selection handlers: each stores the command of its combo box's
    // selected row.
    void OnSelChangeUser();
    void OnSelChangeProj();
    void OnSelChangeShiftMix();
    void OnSelChangeShiftProj();
    void OnSelChangeShiftTrns();

protected:
    bool DoDataExchange(bool saveAndValidate) override;
    BOOL OnInitDialog() override;
    void OnObjectsChanged() override;
    BOOL OnHelp(LPCOLESTR helpFolder) override;
    void OnDestroy() override;
    bool OnCommand(UINT notifyCode, UINT controlId) override;

private:
    void StoreSelection(int comboId, void (*store)(DWORD commandId));
    void ReleaseSurface();

    // The first of the page's objects that is a surface; held, never used.
    ICSProperties* m_csProperties = nullptr;
    CHelpFile m_helpFile;
};
