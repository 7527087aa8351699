/*
 * Shows the wizard's pages and turns button clicks into Next and Previous calls on the product
 * manager. The page text is not a control: SetMessageText stores it in g_message, Refresh
 * invalidates the window, and OnEraseBkgnd draws it over the picture, inside the rectangle
 * PlaceText measured at start-up. The buttons and the progress bar are real controls, reached by
 * identifier and left alone when missing. g_messageLock guards the text because one thread may set
 * it while another paints.
 */
#include "DownloaderDlg.h"

#include "AboutDlg.h"
#include "LBProductManager.h"
#include "UpdaterProcess.h"
#include "XMutex.h"
#include "platform/ui/Application.h"
#include "res/resource.h"

#include <commctrl.h>

#include <cstdlib>
#include <string>

namespace {

// How far the page text may reach beyond its placeholder control, in pixels.
constexpr int kTextMarginLeft = 20;
constexpr int kTextMarginTop = 20;
constexpr int kTextMarginRight = 20;
constexpr int kTextMarginBottom = 80;

constexpr int kDialogFontHeight = 18;
constexpr COLORREF kTextColour = RGB(0xFF, 0xFF, 0xFF);

// Process-wide data of the dialog (one dialog exists at a time). The message
// is written by whichever thread sets a page and read while painting.
XMutex g_messageLock;
wchar_t g_message[CDownloaderDlg::kMessageCapacity] = L"";
// In client coordinates; set by PlaceText and empty until then.
RECT g_textRect{};

// Maps each byte to the character of the same number, so the text is read as Latin-1, not UTF-8.
// The step through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9. Null
// gives an empty string.
std::wstring Widen(const char* text)
{
    std::wstring wide;
    for (; text != nullptr && *text != '\0'; ++text) {
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    }
    return wide;
}

}  // namespace

CDownloaderDlg::CDownloaderDlg(HWND parent)
    : ui::Dialog(IDD_UPDATER_DIALOG, parent), m_icon(LoadIconW(ui::ProgramInstance(), MAKEINTRESOURCEW(IDR_MAINFRAME)))
{
    SetCurrentDialog(this);
}

CDownloaderDlg::~CDownloaderDlg() { SetCurrentDialog(nullptr); }

void CDownloaderDlg::ShowNextButton(bool show) { ShowControl(IDC_NEXT, show); }

void CDownloaderDlg::ShowPreviousButton(bool show) { ShowControl(IDC_PREVIOUS, show); }

void CDownloaderDlg::ShowProgressBar(bool show) { ShowControl(IDC_PROGRESS, show); }

void CDownloaderDlg::SetProgressPos(int position)
{
    if (HWND bar = Item(IDC_PROGRESS)) {
        SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    }
}

void CDownloaderDlg::SetProgressRange(int maximum)
{
    if (HWND bar = Item(IDC_PROGRESS)) {
        // The message carries both limits in one LPARAM, 16 bits each, so the maximum must fit in
        // a WORD; the lower limit is 1.
        SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(1, static_cast<WORD>(maximum)));
    }
}

void CDownloaderDlg::Refresh()
{
    if (Handle() != nullptr) {
        // TRUE asks for an erase, and the erase is what redraws the page text.
        InvalidateRect(Handle(), nullptr, TRUE);
    }
}

void CDownloaderDlg::SetNextButtonText(const char* text) { SetControlText(IDC_NEXT, text); }

void CDownloaderDlg::SetPreviousButtonText(const char* text) { SetControlText(IDC_PREVIOUS, text); }

// Only stores the text; it shows after the next erase, so Refresh must follow.
void CDownloaderDlg::SetMessageText(const char* text)
{
    if (Item(IDC_TEXT_POSITION) == nullptr) {
        return;
    }
    // At most 511 characters are kept, which leaves room for the terminator that wstring::copy
    // does not write.
    const std::wstring wide = Widen(text).substr(0, kMessageCapacity - 1);
    XLockHolder hold(g_messageLock);
    wide.copy(g_message, wide.size());
    g_message[wide.size()] = L'\0';
}

void CDownloaderDlg::ShowMessageBox(const char* text) { ui::MessageBoxOk(Widen(text).c_str()); }

// Destroys the process-wide objects but does not unwind the stack, so the destructor of the dialog
// in InitInstance does not run.
void CDownloaderDlg::ExitApplication() { std::exit(0); }

void CDownloaderDlg::ShowControl(int id, bool show)
{
    HWND control = Item(id);
    if (control == nullptr) {
        return;
    }
    // The control's own visibility, not its parent's.
    const bool visible = (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
    if (show != visible) {
        ShowWindow(control, show ? SW_SHOW : SW_HIDE);
    }
}

void CDownloaderDlg::SetControlText(int id, const char* text)
{
    if (HWND control = Item(id)) {
        SetWindowTextW(control, Widen(text).c_str());
    }
}

BOOL CDownloaderDlg::OnInitDialog()
{
    AddAboutItem();
    SetDialogFont();
    PlaceText();
    TheProductManager().ShowState();
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    return TRUE;
}

void CDownloaderDlg::OnOK()
{
    if (!TheProductManager().IsTransferRunning()) {
        ui::Dialog::OnOK();
    }
}

void CDownloaderDlg::OnCancel()
{
    if (!TheProductManager().IsTransferRunning()) {
        ui::Dialog::OnCancel();
    }
}

void CDownloaderDlg::AddAboutItem()
{
    HMENU systemMenu = GetSystemMenu(Handle(), FALSE);
    const wchar_t* aboutText = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the read-only resource text itself
    // and returns its length. That text need not end in a null, hence the counted copy below.
    const int length = LoadStringW(ui::ProgramInstance(), IDS_ABOUTBOX, reinterpret_cast<LPWSTR>(&aboutText), 0);
    if (systemMenu == nullptr || length <= 0) {
        return;
    }
    const std::wstring text(aboutText, static_cast<std::size_t>(length));
    AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, text.c_str());
}

void CDownloaderDlg::SetDialogFont()
{
    LOGFONTW description{};
    description.lfHeight = kDialogFontHeight;
    description.lfWeight = FW_BOLD;
    description.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(description.lfFaceName, L"Arial", LF_FACESIZE);
    DialogFont().CreateIndirect(description);
    // The window does not take ownership of the font, so the font lives in a process-wide object
    // that outlasts the dialog.
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont().Get()), TRUE);
}

// The text goes where the placeholder control stands, widened. Its window
// rectangle is read in screen coordinates while the dialog still stands at
// the top-left corner of the screen, and is then used as it is, in client
// coordinates.
void CDownloaderDlg::PlaceText()
{
    HWND placeholder = Item(IDC_TEXT_POSITION);
    if (placeholder == nullptr) {
        return;
    }
    RECT rect{};
    GetWindowRect(placeholder, &rect);
    // A placeholder at (30, 40)-(300, 100) gives a text area of (10, 20)-(320, 180).
    g_textRect = {rect.left - kTextMarginLeft, rect.top - kTextMarginTop, rect.right + kTextMarginRight,
                  rect.bottom + kTextMarginBottom};
    SetWindowPos(placeholder, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(placeholder, SW_HIDE);
}

bool CDownloaderDlg::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    switch (message) {
    case WM_SYSCOMMAND: return OnSysCommand(wParam);
    case WM_PAINT: return OnPaint();
    case WM_ERASEBKGND: result = OnEraseBkgnd(reinterpret_cast<HDC>(wParam)); return true;
    case WM_QUERYDRAGICON: result = reinterpret_cast<LRESULT>(m_icon); return true;
    case WM_COMMAND: return OnCommand(wParam);
    default: return false;
    }
}

bool CDownloaderDlg::OnSysCommand(WPARAM command)
{
    // The system uses the low four bits of a WM_SYSCOMMAND value itself, so they are masked off;
    // IDM_ABOUTBOX must have them clear to match.
    if ((command & 0xFFF0) != IDM_ABOUTBOX) {
        return false;
    }
    CAboutDlg about(Handle());
    about.DoModal();
    return true;
}

bool CDownloaderDlg::OnCommand(WPARAM wParam)
{
    if (HIWORD(wParam) != BN_CLICKED) {
        return false;
    }
    switch (LOWORD(wParam)) {
    case IDC_NEXT: TheProductManager().Next(); return true;
    case IDC_PREVIOUS: TheProductManager().Previous(); return true;
    default: return false;
    }
}

// A minimised dialog shows its icon; otherwise the system paints, and the
// background is drawn when it is erased.
bool CDownloaderDlg::OnPaint()
{
    if (!IsIconic(Handle())) {
        return false;
    }
    PAINTSTRUCT paint{};
    // BeginPaint also marks the window as painted; without it WM_PAINT would keep coming.
    HDC context = BeginPaint(Handle(), &paint);
    SendMessageW(Handle(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(context), 0);
    RECT client{};
    GetClientRect(Handle(), &client);
    // Centres the icon, rounding an odd gap up: a client width of 201 and an icon of 32 give (201
    // - 32 + 1) / 2 = 85.
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(context, x, y, m_icon);
    EndPaint(Handle(), &paint);
    return true;
}

BOOL CDownloaderDlg::OnEraseBkgnd(HDC context)
{
    ui::Image& background = BackgroundImage();
    // Loaded at the first erase and then kept for later ones in the process-wide image.
    if (background.IsNull()) {
        background.Attach(static_cast<HBITMAP>(LoadImageW(ui::ProgramInstance(), MAKEINTRESOURCEW(IDB_BACKGROUND),
                                                          IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    }
    background.BitBlt(context, 0, 0, SRCCOPY);

    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, kTextColour);
    {
        // Held while drawing so that another thread cannot change the text halfway through; the
        // rectangle is a copy because DrawTextW takes a writable one.
        XLockHolder hold(g_messageLock);
        RECT rect = g_textRect;
        DrawTextW(context, g_message, -1, &rect, DT_WORDBREAK | DT_LEFT | DT_TOP);
    }
    SetBkMode(context, OPAQUE);
    return TRUE;
}
