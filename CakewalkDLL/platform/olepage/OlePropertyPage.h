#pragma once
// A small OLE property page in place of MFC's: a page made from a child-dialog
// template and a caption string, whose own IPropertyPage a frame (or a COM
// wrapper passing the frame's calls on) drives. It holds the page site and
// the page's objects, creates the dialog on Activate and destroys it on
// Deactivate, and hands the dialog's messages to a few virtual handlers.
#include <windows.h>
#include <ocidl.h>

#include <vector>

class COlePropertyPage {
public:
    // The dialog template and the caption string of the page, in
    // ResourceModule().
    COlePropertyPage(UINT templateId, UINT captionId);
    // Releases the page site and the objects; a window that still exists is
    // destroyed without calling the handlers of a class derived from this.
    virtual ~COlePropertyPage();
    COlePropertyPage(const COlePropertyPage&) = delete;
    COlePropertyPage& operator=(const COlePropertyPage&) = delete;

    // The page's own IPropertyPage. Its reference count starts at 1 and the
    // release that brings it to 0 deletes the page; an owner that deletes
    // the page itself never calls its AddRef or Release.
    IPropertyPage* GetPropertyPage() { return &m_propertyPage; }

    // The page's window while it is active, else null.
    HWND GetSafeHwnd() const { return m_window; }
    // The site the frame gave, or null.
    IPropertyPageSite* GetPageSite() const { return m_site; }
    // The objects the frame gave with SetObjects, in its order; count gets
    // their number.
    IUnknown** GetObjectArray(ULONG* count);

    // Runs DoDataExchange in the direction given; FALSE while the page has no
    // window or when the exchange failed.
    BOOL UpdateData(BOOL saveAndValidate);
    // The dirty state that IsPageDirty answers; a change is told to the site.
    void SetModifiedFlag(BOOL modified = TRUE);

protected:
    // Moves data between the controls and the page; true when it succeeded.
    virtual bool DoDataExchange(bool saveAndValidate);
    // WM_INITDIALOG: TRUE lets the system give the first control the focus.
    virtual BOOL OnInitDialog();
    // After SetObjects has stored the new objects.
    virtual void OnObjectsChanged();
    // The frame's Help: TRUE when the page showed help itself.
    virtual BOOL OnHelp(LPCOLESTR helpFolder);
    // WM_DESTROY, while the controls still exist.
    virtual void OnDestroy();
    // WM_COMMAND from a control: true when the page handled it.
    virtual bool OnCommand(UINT notifyCode, UINT controlId);

private:
    // The IPropertyPage that the frame calls; every call goes to the page.
    class PropertyPageInterface final : public IPropertyPage {
    public:
        explicit PropertyPageInterface(COlePropertyPage& page) : m_page(page) {}

        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
        ULONG STDMETHODCALLTYPE AddRef() override;
        ULONG STDMETHODCALLTYPE Release() override;

        HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* site) override;
        HRESULT STDMETHODCALLTYPE Activate(HWND parent, LPCRECT rect, BOOL modal) override;
        HRESULT STDMETHODCALLTYPE Deactivate() override;
        HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) override;
        HRESULT STDMETHODCALLTYPE SetObjects(ULONG count, IUnknown** objects) override;
        HRESULT STDMETHODCALLTYPE Show(UINT showCommand) override;
        HRESULT STDMETHODCALLTYPE Move(LPCRECT rect) override;
        HRESULT STDMETHODCALLTYPE IsPageDirty() override;
        HRESULT STDMETHODCALLTYPE Apply() override;
        HRESULT STDMETHODCALLTYPE Help(LPCOLESTR helpFolder) override;
        HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message) override;

    private:
        COlePropertyPage& m_page;
    };

    static INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HRESULT SetPageSite(IPropertyPageSite* site);
    HRESULT Activate(HWND parent, LPCRECT rect);
    HRESULT Deactivate();
    HRESULT GetPageInfo(PROPPAGEINFO* info) const;
    HRESULT SetObjects(ULONG count, IUnknown** objects);
    HRESULT Show(UINT showCommand);
    HRESULT Move(LPCRECT rect);
    HRESULT Apply();
    HRESULT TranslateAccelerator(MSG* message);
    void ReleaseObjects();
    void DestroyOwnWindow();

    const UINT m_templateId;
    const UINT m_captionId;
    PropertyPageInterface m_propertyPage{*this};
    LONG m_refs = 1;
    IPropertyPageSite* m_site = nullptr;
    std::vector<IUnknown*> m_objects;
    HWND m_window = nullptr;
    BOOL m_modified = FALSE;
};
