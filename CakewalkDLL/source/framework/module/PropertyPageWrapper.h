#pragma once
// The COM class through which the host reaches a property page: it creates
// one page, passes every IPropertyPage call to the page's own IPropertyPage
// unchanged, and deletes the page when its own last reference goes. The page
// lives exactly as long as the wrapper; the wrapper never counts references
// on the page. A live wrapper holds a module lock, so the library stays
// loaded while the page and its window exist.
//
// Page needs a default constructor, GetPropertyPage() giving its own
// IPropertyPage, and a destructor that the wrapper may call.
#include <windows.h>
#include <ocidl.h>

#include <new>

#include "ComObject.h"
#include "ModuleLocks.h"

template <class Page>
class CPropertyPageWrapper : public IPropertyPage, public com::ObjectRoot {
public:
    CPropertyPageWrapper() { m_page = new (std::nothrow) Page(); }

    ~CPropertyPageWrapper() override { delete m_page; }

    GLIDEDECK_COM_UNKNOWN

    HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* site) override
    {
        return Forward([&](IPropertyPage* page) { return page->SetPageSite(site); });
    }
    HRESULT STDMETHODCALLTYPE Activate(HWND parent, LPCRECT rect, BOOL modal) override
    {
        return Forward([&](IPropertyPage* page) { return page->Activate(parent, rect, modal); });
    }
    HRESULT STDMETHODCALLTYPE Deactivate() override
    {
        return Forward([](IPropertyPage* page) { return page->Deactivate(); });
    }
    HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) override
    {
        return Forward([&](IPropertyPage* page) { return page->GetPageInfo(info); });
    }
    HRESULT STDMETHODCALLTYPE SetObjects(ULONG count, IUnknown** objects) override
    {
        return Forward([&](IPropertyPage* page) { return page->SetObjects(count, objects); });
    }
    HRESULT STDMETHODCALLTYPE Show(UINT showCommand) override
    {
        return Forward([&](IPropertyPage* page) { return page->Show(showCommand); });
    }
    HRESULT STDMETHODCALLTYPE Move(LPCRECT rect) override
    {
        return Forward([&](IPropertyPage* page) { return page->Move(rect); });
    }
    HRESULT STDMETHODCALLTYPE IsPageDirty() override
    {
        return Forward([](IPropertyPage* page) { return page->IsPageDirty(); });
    }
    HRESULT STDMETHODCALLTYPE Apply() override
    {
        return Forward([](IPropertyPage* page) { return page->Apply(); });
    }
    HRESULT STDMETHODCALLTYPE Help(LPCOLESTR helpFolder) override
    {
        return Forward([&](IPropertyPage* page) { return page->Help(helpFolder); });
    }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message) override
    {
        return Forward([&](IPropertyPage* page) { return page->TranslateAccelerator(message); });
    }

protected:
    const com::InterfaceEntry* GetInterfaceMap() const override
    {
        static const com::InterfaceEntry map[] = {
            {&IID_IPropertyPage, &com::CastTo<CPropertyPageWrapper, IPropertyPage>},
            {nullptr, nullptr},
        };
        return map;
    }

private:
    // The page's answer to one call; E_OUTOFMEMORY when no page could be
    // created.
    template <class Call>
    HRESULT Forward(Call call)
    {
        return m_page ? call(m_page->GetPropertyPage()) : E_OUTOFMEMORY;
    }

    com::ModuleLock m_moduleLock;
    Page* m_page = nullptr;
};
