/*
 * Connects the system's dialog procedure to the virtual handlers of a C++ object. DoModal passes
 * the object as the creation parameter, DialogProcedure stores it in the window at WM_INITDIALOG,
 * and later messages find it there and go through HandleMessage. The window handle is set from
 * WM_INITDIALOG until DoModal returns, so handlers can rely on it.
 */
#include "Dialog.h"

#include "Application.h"

namespace ui {

namespace {

// Messages whose result a dialog procedure returns itself instead of
// through DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message)
{
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG: return true;
    default: return false;
    }
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The start of a span of `size` centred on [low, high), kept inside
// [limitLow, limitHigh) where it fits.
LONG CentredStart(LONG low, LONG high, LONG size, LONG limitLow, LONG limitHigh)
{
    // A span of 300 centred on [0, 200) starts at -50, which a lower limit of 0 then moves to 0.
    LONG start = low + (high - low - size) / 2;
    if (start + size > limitHigh) {
        start = limitHigh - size;
    }
    // Checked last, so a span larger than the limits keeps its left or top edge visible and
    // overflows at the far side.
    if (start < limitLow) {
        start = limitLow;
    }
    return start;
}

}  // namespace

Dialog::Dialog(UINT templateId, HWND parent) : m_templateId(templateId), m_parent(parent) {}

INT_PTR Dialog::DoModal()
{
    const INT_PTR result = DialogBoxParamW(ProgramInstance(), MAKEINTRESOURCEW(m_templateId), m_parent,
                                           &Dialog::DialogProcedure, reinterpret_cast<LPARAM>(this));
    // The window is destroyed by now; clearing the handle makes Item return null instead of using
    // a dead window.
    m_window = nullptr;
    return result;
}

HWND Dialog::Item(int id) const { return m_window != nullptr ? GetDlgItem(m_window, id) : nullptr; }

void Dialog::End(INT_PTR result) { EndDialog(m_window, result); }

bool Dialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

INT_PTR CALLBACK Dialog::DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<Dialog*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        dialog->m_window = window;
    }
    auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
    // Some messages, such as WM_SETFONT, come before WM_INITDIALOG, while the slot is still zero.
    if (dialog == nullptr) {
        return FALSE;
    }
    return dialog->HandleMessage(message, wParam, lParam);
}

INT_PTR Dialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        return InitDialog();
    }
    // BN_CLICKED is 0, which is also the code sent when Esc raises IDCANCEL, so the key and the
    // button both reach OnCancel. OnMessage does not see these two commands.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
    }
    LRESULT result = 0;
    if (!OnMessage(message, wParam, lParam, result)) {
        return FALSE;
    }
    if (ReturnsResultDirectly(message)) {
        return static_cast<INT_PTR>(result);
    }
    // With TRUE returned, the system takes the message's result from this slot. It is written
    // after the handler has run, since messages nested inside the handler may overwrite it.
    SetWindowLongPtrW(m_window, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR Dialog::InitDialog()
{
    RECT before{};
    GetWindowRect(m_window, &before);
    const BOOL focusFirstControl = OnInitDialog();
    RECT after{};
    GetWindowRect(m_window, &after);
    // A change of size counts as well as a move, so a handler that only resizes the dialog also
    // has to place it.
    if (SameRect(before, after)) {
        Centre();
    }
    return focusFirstControl;
}

void Dialog::Centre()
{
    RECT screen{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
    RECT area = screen;
    HWND owner = GetWindow(m_window, GW_OWNER);
    // A minimised window's rectangle lies off the screen, so the work area is used for centring
    // instead.
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) {
        GetWindowRect(owner, &area);
    }
    RECT window{};
    GetWindowRect(m_window, &window);
    const LONG left = CentredStart(area.left, area.right, window.right - window.left, screen.left, screen.right);
    const LONG top = CentredStart(area.top, area.bottom, window.bottom - window.top, screen.top, screen.bottom);
    SetWindowPos(m_window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ui
