/*
 * Implements two COM test doubles whose reference counts start at 0 and never free anything. Both
 * QueryInterface methods take the same path: they reject a null out-pointer, then either clear it
 * and refuse, or store the object and count a reference for the caller. What a page reports or
 * asks for is kept in public vectors for the test to read.
 */
#include "FakePageSite.h"

#include <algorithm>

namespace fakeframe {

HRESULT FakePageSite::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IPropertyPageSite)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IPropertyPageSite*>(this);
    AddRef();
    return S_OK;
}

ULONG FakePageSite::AddRef() { return static_cast<ULONG>(++m_refs); }

ULONG FakePageSite::Release() { return static_cast<ULONG>(--m_refs); }

HRESULT FakePageSite::OnStatusChange(DWORD flags)
{
    statusChanges.push_back(flags);
    return S_OK;
}

HRESULT FakePageSite::GetLocaleID(LCID* locale)
{
    if (!locale)
        return E_POINTER;
    *locale = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
    return S_OK;
}

HRESULT FakePageSite::GetPageContainer(IUnknown** container)
{
    if (!container)
        return E_POINTER;
    *container = nullptr;
    return E_NOTIMPL;
}

HRESULT FakePageSite::TranslateAccelerator(MSG*) { return S_FALSE; }

HRESULT FakePageObject::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // A call with a null out-pointer has returned by now and leaves no entry.
    queried.push_back(iid);
    // IUnknown is answered even with an empty list. Whatever the interface, the pointer given out
    // is the IUnknown one, so only its three methods can be called through it.
    const bool answers = IsEqualIID(iid, IID_IUnknown)
                         || std::any_of(m_answers.begin(), m_answers.end(),
                                        [&](const IID& answered) { return IsEqualIID(iid, answered); });
    if (!answers) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
}

ULONG FakePageObject::AddRef() { return static_cast<ULONG>(++m_refs); }

ULONG FakePageObject::Release() { return static_cast<ULONG>(--m_refs); }

}  // namespace fakeframe
