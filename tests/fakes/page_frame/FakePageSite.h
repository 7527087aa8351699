#pragma once
// The page site that a property-page frame hands its pages (IPropertyPageSite):
// it counts the references a page holds and records what the page tells it.
// It answers IUnknown and IPropertyPageSite only; the frame owns it, so its
// last Release deletes nothing.
#include <windows.h>
#include <ocidl.h>

#include <vector>

namespace fakeframe {

class FakePageSite final : public IPropertyPageSite {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE GetLocaleID(LCID* locale) override;
    HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown** container) override;
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* message) override;

    // References held by others: 0 when every AddRef was given back.
    LONG HeldReferences() const { return m_refs; }
    // The flags of every OnStatusChange, in order.
    std::vector<DWORD> statusChanges;

private:
    LONG m_refs = 0;
};

// An object a frame hands a page with SetObjects: it answers IUnknown and the
// interfaces it is given, and counts the references others hold on it.
class FakePageObject final : public IUnknown {
public:
    explicit FakePageObject(std::vector<IID> answers = {}) : m_answers(std::move(answers)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    LONG HeldReferences() const { return m_refs; }
    // The interfaces asked for, answered or not, in order.
    std::vector<IID> queried;

private:
    std::vector<IID> m_answers;
    LONG m_refs = 0;
};

}  // namespace fakeframe
