/*
 * Implements an OLE property page by forwarding a frame's IPropertyPage calls through a nested
 * interface object to private methods of the page. The usual course is a site and objects first,
 * then Activate, which creates the dialog, and Deactivate, which destroys it. A pointer kept in
 * the dialog's DWLP_USER slot leads window messages back to the page and on to its virtual
 * handlers. A non-null m_window is what marks the page as active: the dialog procedure sets it,
 * and the destruction of the window clears it. Edits raise the dirty flag, which the frame polls
 * and Apply lowers after a successful data exchange.
 */
#include "OlePropertyPage.h"

#include <cwchar>

#include "DialogTemplateSize.h"
#include "ResourceModule.h"

namespace {

// A copy of text in memory of the COM task allocator, which the frame frees.
LPOLESTR TaskMemoryCopy(const wchar_t* text, size_t length)
{
    // One extra character holds the terminator: a caption of 7 characters takes 8 OLECHARs, 16
    // bytes. A length of 0 still gives an allocated empty string, so null means only that the
    // allocation failed.
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((length + 1) * sizeof(OLECHAR)));
    if (copy) {
        std::wmemcpy(copy, text, length);
        copy[length] = L'\0';
    }
    return copy;
}

// The range also takes in character and system-key messages, not just key down and up.
bool IsKeyboardMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

}  // namespace

COlePropertyPage::COlePropertyPage(UINT templateId, UINT captionId) : m_templateId(templateId), m_captionId(captionId)
{
}

COlePropertyPage::~COlePropertyPage()
{
    // The window goes first, while the members its teardown uses are still alive.
    DestroyOwnWindow();
    ReleaseObjects();
    if (m_site)
        m_site->Release();
}

// The array is the vector's own storage and no reference is added for the caller; the next
// SetObjects makes the pointer stale.
IUnknown** COlePropertyPage::GetObjectArray(ULONG* count)
{
    if (count)
        *count = static_cast<ULONG>(m_objects.size());
    return m_objects.empty() ? nullptr : m_objects.data();
}

BOOL COlePropertyPage::UpdateData(BOOL saveAndValidate)
{
    if (!m_window)
        return FALSE;
    return DoDataExchange(saveAndValidate != FALSE) ? TRUE : FALSE;
}

void COlePropertyPage::SetModifiedFlag(BOOL modified)
{
    // Reduced to TRUE or FALSE so that the comparison below treats all nonzero arguments as the
    // same state.
    const BOOL value = modified ? TRUE : FALSE;
    if (value == m_modified)
        return;
    // Stored before the site is told, so a frame that asks IsPageDirty from within OnStatusChange
    // gets the new state.
    m_modified = value;
    // The frame enables its Apply button from this.
    if (m_site)
        m_site->OnStatusChange(PROPPAGESTATUS_DIRTY);
}

// With this default an Apply on a dirty page succeeds and just clears the flag.
bool COlePropertyPage::DoDataExchange(bool) { return true; }

BOOL COlePropertyPage::OnInitDialog() { return TRUE; }

void COlePropertyPage::OnObjectsChanged() {}

BOOL COlePropertyPage::OnHelp(LPCOLESTR) { return FALSE; }

void COlePropertyPage::OnDestroy() {}

bool COlePropertyPage::OnCommand(UINT, UINT) { return false; }

// ---- The frame's calls -------------------------------------------------

HRESULT COlePropertyPage::SetPageSite(IPropertyPageSite* site)
{
    if (!site) {
        if (m_site)
            m_site->Release();
        m_site = nullptr;
        return S_OK;
    }
    // A frame gives a site once, and takes it back with null.
    if (m_site)
        return E_UNEXPECTED;
    // The page holds its own reference until the site is taken back or the page is destroyed.
    site->AddRef();
    m_site = site;
    return S_OK;
}

HRESULT COlePropertyPage::Activate(HWND parent, LPCRECT rect)
{
    // Tested before the dialog is created, so that the final Move cannot fail on a null rectangle
    // and leave a window behind.
    if (!rect)
        return E_POINTER;
    if (!parent || !IsWindow(parent))
        return E_INVALIDARG;
    if (m_window)
        return E_UNEXPECTED;
    // The dialog procedure stores the window when WM_INITDIALOG arrives, so
    // OnInitDialog already sees it.
    HWND created = CreateDialogParamW(ResourceModule(), MAKEINTRESOURCEW(m_templateId), parent,
                                      &COlePropertyPage::DialogProcedure, reinterpret_cast<LPARAM>(this));
    if (!created)
        return E_OUTOFMEMORY;
    return Move(rect);
}

HRESULT COlePropertyPage::Deactivate()
{
    if (!m_window)
        return E_UNEXPECTED;
    // m_window is not cleared here: DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it
    // returns, and the latter resets it.
    DestroyWindow(m_window);
    return S_OK;
}

HRESULT COlePropertyPage::GetPageInfo(PROPPAGEINFO* info) const
{
    if (!info)
        return E_POINTER;
    // Measured from the template alone, so the frame can ask before Activate.
    SIZE size{};
    if (!GetDialogTemplateSize(ResourceModule(), m_templateId, &size))
        return E_UNEXPECTED;
    // LoadStringW with no buffer gives a pointer to the resource's text,
    // which is not terminated.
    const wchar_t* caption = nullptr;
    const int length = LoadStringW(ResourceModule(), m_captionId, reinterpret_cast<LPWSTR>(&caption), 0);
    // Allocated after the size is known, so no earlier failure has memory to free. The explicit
    // length matters because the resource text runs straight on into what follows it.
    LPOLESTR title = TaskMemoryCopy(caption ? caption : L"", length > 0 ? static_cast<size_t>(length) : 0);
    if (!title)
        return E_OUTOFMEMORY;
    info->cb = sizeof(PROPPAGEINFO);
    info->pszTitle = title;
    info->size = size;
    info->pszDocString = nullptr;
    info->pszHelpFile = nullptr;
    info->dwHelpContext = 0;
    return S_OK;
}

HRESULT COlePropertyPage::SetObjects(ULONG count, IUnknown** objects)
{
    if (count > 0 && !objects)
        return E_POINTER;
    // Every entry is checked before anything changes, so a null among them leaves the previous
    // objects in place.
    for (ULONG i = 0; i < count; ++i) {
        if (!objects[i])
            return E_POINTER;
    }
    ReleaseObjects();
    m_objects.assign(objects, objects + count);
    for (IUnknown* object : m_objects)
        object->AddRef();
    OnObjectsChanged();
    return S_OK;
}

HRESULT COlePropertyPage::Show(UINT showCommand)
{
    if (!m_window)
        return E_UNEXPECTED;
    ShowWindow(m_window, static_cast<int>(showCommand));
    return S_OK;
}

HRESULT COlePropertyPage::Move(LPCRECT rect)
{
    if (!rect)
        return E_POINTER;
    if (!m_window)
        return E_UNEXPECTED;
    // The frame's rectangle holds edges, MoveWindow wants extents: left 10 and right 210 give a
    // width of 200.
    MoveWindow(m_window, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return S_OK;
}

HRESULT COlePropertyPage::Apply()
{
    if (!m_modified)
        return S_OK;
    // When the exchange fails the dirty flag stays set, so a later Apply tries again.
    if (!UpdateData(TRUE))
        return E_FAIL;
    SetModifiedFlag(FALSE);
    return S_OK;
}

HRESULT COlePropertyPage::TranslateAccelerator(MSG* message)
{
    if (!message)
        return E_POINTER;
    // Only keystrokes meant for the page or one of its controls: the dialog
    // manager moves the focus with Tab and the arrow keys.
    if (!m_window || !IsKeyboardMessage(message->message)
        || (message->hwnd != m_window && !IsChild(m_window, message->hwnd)))
        return S_FALSE;
    return IsDialogMessageW(m_window, message) ? S_OK : S_FALSE;
}

void COlePropertyPage::ReleaseObjects()
{
    for (IUnknown* object : m_objects)
        object->Release();
    m_objects.clear();
}

void COlePropertyPage::DestroyOwnWindow()
{
    if (!m_window)
        return;
    // The derived part of the page is gone already: no handler may run.
    SetWindowLongPtrW(m_window, DWLP_USER, 0);
    // With the slot cleared, WM_NCDESTROY no longer reaches the page, so the member is reset by
    // hand.
    HWND window = m_window;
    m_window = nullptr;
    DestroyWindow(window);
}

// ---- The dialog's messages ---------------------------------------------

INT_PTR CALLBACK COlePropertyPage::DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive earlier, such as WM_SETFONT, find an empty slot and get FALSE. This one
    // falls through after storing the page, so HandleMessage sees it too.
    if (message == WM_INITDIALOG) {
        auto* page = reinterpret_cast<COlePropertyPage*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        page->m_window = window;
    }
    auto* page = reinterpret_cast<COlePropertyPage*>(GetWindowLongPtrW(window, DWLP_USER));
    return page ? page->HandleMessage(message, wParam, lParam) : FALSE;
}

INT_PTR COlePropertyPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_COMMAND:
        // Menus and accelerators send no control handle; the page has neither.
        if (lParam == 0)
            return FALSE;
        return OnCommand(HIWORD(wParam), LOWORD(wParam)) ? TRUE : FALSE;
    case WM_DESTROY: OnDestroy(); return FALSE;
    case WM_NCDESTROY:
        // The last message of the window, whoever destroyed it. The slot is cleared while m_window
        // still names the window; afterwards the page can be activated again.
        SetWindowLongPtrW(m_window, DWLP_USER, 0);
        m_window = nullptr;
        return FALSE;
    default: return FALSE;
    }
}

// ---- IPropertyPage ---------------------------------------------------------

HRESULT COlePropertyPage::PropertyPageInterface::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IPropertyPage)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IPropertyPage*>(this);
    AddRef();
    return S_OK;
}

ULONG COlePropertyPage::PropertyPageInterface::AddRef() { return static_cast<ULONG>(++m_page.m_refs); }

ULONG COlePropertyPage::PropertyPageInterface::Release()
{
    // Kept in a local because the delete also destroys this interface object, a member of the
    // page.
    const LONG left = --m_page.m_refs;
    if (left == 0)
        delete &m_page;
    return static_cast<ULONG>(left);
}

HRESULT COlePropertyPage::PropertyPageInterface::SetPageSite(IPropertyPageSite* site)
{
    return m_page.SetPageSite(site);
}

HRESULT COlePropertyPage::PropertyPageInterface::Activate(HWND parent, LPCRECT rect, BOOL)
{
    // A page's dialog is the same whether the frame is modal or not.
    return m_page.Activate(parent, rect);
}

HRESULT COlePropertyPage::PropertyPageInterface::Deactivate() { return m_page.Deactivate(); }

HRESULT COlePropertyPage::PropertyPageInterface::GetPageInfo(PROPPAGEINFO* info) { return m_page.GetPageInfo(info); }

HRESULT COlePropertyPage::PropertyPageInterface::SetObjects(ULONG count, IUnknown** objects)
{
    return m_page.SetObjects(count, objects);
}

HRESULT COlePropertyPage::PropertyPageInterface::Show(UINT showCommand) { return m_page.Show(showCommand); }

HRESULT COlePropertyPage::PropertyPageInterface::Move(LPCRECT rect) { return m_page.Move(rect); }

HRESULT COlePropertyPage::PropertyPageInterface::IsPageDirty() { return m_page.m_modified ? S_OK : S_FALSE; }

HRESULT COlePropertyPage::PropertyPageInterface::Apply() { return m_page.Apply(); }

HRESULT COlePropertyPage::PropertyPageInterface::Help(LPCOLESTR helpFolder)
{
    // E_NOTIMPL tells the frame to show the help that the page info names.
    return m_page.OnHelp(helpFolder) ? S_OK : E_NOTIMPL;
}

HRESULT COlePropertyPage::PropertyPageInterface::TranslateAccelerator(MSG* message)
{
    return m_page.TranslateAccelerator(message);
}
