/*
 * Runs the settings dialog that assigns host commands to five button functions. One table ties
 * each function's combo box to its selection handler, its stored value and its default row, so
 * filling, dispatching and refreshing all loop over the same entries. OnInitDialog fills the combo
 * boxes without selecting anything; RefreshFromSurface selects the rows later and therefore needs
 * the filled window. A user's choice travels from OnCommand through the handler to StoreSelection,
 * while the link option is written only when the window is destroyed.
 */
#include "proppage/ControlSurfacePropPage.h"

#include <string>

#include "HostInterfaces.h"
#include "ResourceModule.h"
#include "commands/CommandNameTable.h"
#include "glue/UserButtonSettings.h"
#include "help/ModuleFilePath.h"
#include "module/ModuleResources.h"

namespace {

const char kHelpFileName[] = "Glidedeck.chm";

// One user-assignable button function: its combo box, its selection handler,
// what it stores, and the row stored for it before any mapping was.
struct UserFunction {
    int comboId;
    void (CControlSurfacePropPage::*onSelChange)();
    DWORD (*stored)();
    // An index into CommandNameTable, usable as a combo row because the boxes are filled in table
    // order.
    int defaultRow;
};

// In the order User, Proj, Shift + Mix, Shift + Proj, Shift + Trns.
const UserFunction kUserFunctions[] = {
    {IDC_USER_COMMAND, &CControlSurfacePropPage::OnSelChangeUser, &GetUserCommand, 1},
    {IDC_PROJ_COMMAND, &CControlSurfacePropPage::OnSelChangeProj, &GetProjCommand, 2},
    {IDC_SHIFT_MIX_COMMAND, &CControlSurfacePropPage::OnSelChangeShiftMix, &GetShiftMixCommand, 3},
    {IDC_SHIFT_PROJ_COMMAND, &CControlSurfacePropPage::OnSelChangeShiftProj, &GetShiftProjCommand, 4},
    {IDC_SHIFT_TRNS_COMMAND, &CControlSurfacePropPage::OnSelChangeShiftTrns, &GetShiftTrnsCommand, 5},
};

}  // namespace

CControlSurfacePropPage::CControlSurfacePropPage() : COlePropertyPage(IDD_PROPPAGE, IDS_PROPPAGE_CAPTION) {}

CControlSurfacePropPage::~CControlSurfacePropPage()
{
    // Closing the window here runs OnDestroy while this page still exists,
    // so the page is no longer the open one once it is gone.
    if (GetSafeHwnd())
        DestroyWindow(GetSafeHwnd());
    ReleaseSurface();
}

bool CControlSurfacePropPage::DoDataExchange(bool)
{
    // Nothing to exchange: each choice is stored when it is made.
    return true;
}

BOOL CControlSurfacePropPage::OnInitDialog()
{
    HWND page = GetSafeHwnd();
    char folder[MAX_PATH] = {};
    // Without the module's folder the help file is left uninitialised, but the page still opens.
    if (GetModuleFilePath(ResourceModule(), folder, sizeof folder, nullptr)) {
        const std::string path = std::string(folder) + "\\" + kHelpFileName;
        m_helpFile.Init(ResourceModule(), page, path.c_str());
    }
    SetOpenPropertyPage(this);

    // The combo boxes are not sorted, so a combo row's index is the table
    // row's index.
    for (int row = 0; row < CommandNameCount; ++row) {
        for (const UserFunction& function : kUserFunctions) {
            const LRESULT item = SendDlgItemMessageA(page, function.comboId, CB_ADDSTRING, 0,
                                                     reinterpret_cast<LPARAM>(CommandNameTable[row].name));
            // The command ID travels with the row as item data, so StoreSelection and FindComboRow
            // read it back from the combo box and need no table lookup.
            SendDlgItemMessageA(page, function.comboId, CB_SETITEMDATA, static_cast<WPARAM>(item),
                                static_cast<LPARAM>(CommandNameTable[row].commandId));
        }
    }
    CheckDlgButton(page, IDC_LINK_WAI, IsLinkWai() ? BST_CHECKED : BST_UNCHECKED);
    // No selection yet: RefreshFromSurface sets them when the host loads or
    // saves the settings.
    return TRUE;
}

void CControlSurfacePropPage::OnDestroy()
{
    HWND page = GetSafeHwnd();
    // Windows sends WM_DESTROY to a parent before its children are destroyed, so the check box can
    // still be read here. Unlike the combo boxes, it has no handler that stores a change at once.
    SetLinkWai(IsDlgButtonChecked(page, IDC_LINK_WAI) == BST_CHECKED ? 1 : 0);
    MarkMappingsSet();
    SetOpenPropertyPage(nullptr);
    m_helpFile.Uninit();
}

bool CControlSurfacePropPage::OnCommand(UINT notifyCode, UINT controlId)
{
    // Other notifications, including clicks on the link check box, are reported as not handled.
    if (notifyCode != CBN_SELCHANGE)
        return false;
    for (const UserFunction& function : kUserFunctions) {
        if (static_cast<UINT>(function.comboId) == controlId) {
            (this->*function.onSelChange)();
            return true;
        }
    }
    return false;
}

void CControlSurfacePropPage::OnSelChangeUser() { StoreSelection(IDC_USER_COMMAND, &SetUserCommand); }

void CControlSurfacePropPage::OnSelChangeProj() { StoreSelection(IDC_PROJ_COMMAND, &SetProjCommand); }

void CControlSurfacePropPage::OnSelChangeShiftMix() { StoreSelection(IDC_SHIFT_MIX_COMMAND, &SetShiftMixCommand); }

void CControlSurfacePropPage::OnSelChangeShiftProj() { StoreSelection(IDC_SHIFT_PROJ_COMMAND, &SetShiftProjCommand); }

void CControlSurfacePropPage::OnSelChangeShiftTrns() { StoreSelection(IDC_SHIFT_TRNS_COMMAND, &SetShiftTrnsCommand); }

// Shared by the five handlers, which differ only in the combo box they read and the setter they
// pass.
void CControlSurfacePropPage::StoreSelection(int comboId, void (*store)(DWORD commandId))
{
    HWND combo = GetDlgItem(GetSafeHwnd(), comboId);
    const LRESULT row = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    store(static_cast<DWORD>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(row), 0)));
}

void CControlSurfacePropPage::RefreshFromSurface()
{
    HWND page = GetSafeHwnd();
    // Read once before the loop, so all five functions take the same branch even though the
    // handlers store commands as the loop runs.
    const bool mappingsSet = AreMappingsSet() != 0;
    for (const UserFunction& function : kUserFunctions) {
        HWND combo = GetDlgItem(page, function.comboId);
        if (mappingsSet) {
            // A stored command that no row carries selects row 0.
            SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(FindComboRow(combo, function.stored())), 0);
        } else {
            // CB_SETCURSEL sends no CBN_SELCHANGE, so the handler is called directly to store the
            // default. For the Proj function, row 2 is selected and the handler then stores the
            // command ID held in that row.
            SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(function.defaultRow), 0);
            (this->*function.onSelChange)();
        }
    }
}

int CControlSurfacePropPage::FindComboRow(HWND combo, DWORD commandId)
{
    for (int row = 0; row < CommandNameCount; ++row) {
        if (static_cast<DWORD>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(row), 0)) == commandId)
            return row;
    }
    return 0;
}

void CControlSurfacePropPage::OnObjectsChanged()
{
    // The old reference is given up first, because the search below overwrites the pointer.
    ReleaseSurface();
    ULONG count = 0;
    IUnknown** objects = GetObjectArray(&count);
    for (ULONG i = 0; i < count; ++i) {
        // A successful QueryInterface adds a reference, which ReleaseSurface later gives back. The
        // search stops at the first match, so exactly one reference is held.
        if (SUCCEEDED(objects[i]->QueryInterface(IID_ICSProperties, reinterpret_cast<void**>(&m_csProperties))))
            break;
        // Keeps the pointer null after a failed query, so the test after the loop and
        // ReleaseSurface can rely on it.
        m_csProperties = nullptr;
    }
    if (m_csProperties && GetSafeHwnd())
        UpdateData(FALSE);
}

BOOL CControlSurfacePropPage::OnHelp(LPCOLESTR)
{
    // The folder the caller offers is ignored; the path was fixed in OnInitDialog.
    m_helpFile.Show(HELP_FINDER, 0, nullptr);
    return TRUE;
}

void CControlSurfacePropPage::ReleaseSurface()
{
    if (m_csProperties)
        m_csProperties->Release();
    // Cleared so that a repeated call, such as the destructor's after OnObjectsChanged found no
    // surface, releases nothing twice.
    m_csProperties = nullptr;
}
