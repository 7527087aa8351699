#pragma once
// A small dialog layer in place of MFC's: a dialog made from a template
// resource, run modally, with virtual handlers for initialisation, OK,
// Cancel and any other message. Like MFC's, a dialog that its initialisation
// did not move is centred afterwards (on its owner, or on the screen).
#include <windows.h>

namespace ui {

class Dialog {
public:
    Dialog(UINT templateId, HWND parent);
    virtual ~Dialog() = default;

    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Runs the dialog until it ends; returns the value it ended with, or -1
    // when it could not be created.
    INT_PTR DoModal();

    HWND Handle() const { return m_window; }
    // The control with this id, or null (also while there is no window).
    HWND Item(int id) const;

protected:
    // Returns TRUE to let the system give the first control the focus.
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { End(IDOK); }
    virtual void OnCancel() { End(IDCANCEL); }
    // A message of the derived dialog's own: returns whether it handled it,
    // with the message's result in result. Unhandled messages get the
    // system's default dialog handling.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    void End(INT_PTR result);

private:
    static INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR InitDialog();
    void Centre();

    const UINT m_templateId;
    const HWND m_parent;
    HWND m_window = nullptr;
};

}  // namespace ui
