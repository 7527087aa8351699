#pragma once
// An aggregating COM object: it answers IUnknown itself and every other
// interface through the inner object it holds, and counts the references
// others hold on it (starting at 1, its creator's). It deletes nothing; the
// test that made it owns it and releases the inner object itself.
#include <windows.h>
#include <unknwn.h>

namespace fakecom {

class AggregatingOuter final : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (IsEqualIID(iid, IID_IUnknown)) {
            *object = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        if (!inner) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return inner->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }

    // The inner object's own (non-delegating) unknown, as its creation gave it.
    IUnknown* inner = nullptr;
    ULONG refs = 1;
};

}  // namespace fakecom
