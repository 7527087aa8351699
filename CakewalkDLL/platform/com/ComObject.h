#pragma once
// A small COM object base in place of ATL's: the reference count starts at 0
// (the creator's QueryInterface gives the first reference), QueryInterface
// walks the object's interface map in order, and an object can be aggregated,
// in which case its interfaces' IUnknown methods delegate to the outer object
// and the outer object holds the inner, non-delegating IUnknown.
#include <windows.h>
#include <unknwn.h>

#include <atomic>
#include <new>

namespace com {

class ObjectRoot;

// One row of an interface map: an IID and how to reach that interface of the
// object. The map ends with a row whose iid is null.
struct InterfaceEntry {
    const IID* iid;
    void* (*cast)(ObjectRoot* object);
};

template <class T, class I>
void* CastTo(ObjectRoot* object)
{
    return static_cast<I*>(static_cast<T*>(object));
}

class ObjectRoot {
public:
    ObjectRoot(const ObjectRoot&) = delete;
    ObjectRoot& operator=(const ObjectRoot&) = delete;

    // The non-delegating IUnknown: the object's own identity and count.
    IUnknown* GetInnerUnknown() { return &m_inner; }
    void SetOuterUnknown(IUnknown* outer) { m_outer = outer; }
    bool IsAggregated() const { return m_outer != nullptr; }

    HRESULT InternalQueryInterface(REFIID iid, void** object);
    ULONG InternalAddRef();
    ULONG InternalRelease();

protected:
    ObjectRoot() : m_inner(this) {}
    virtual ~ObjectRoot() = default;

    // The class's interface map; the first row also answers IUnknown.
    virtual const InterfaceEntry* GetInterfaceMap() const = 0;

    // What the interfaces' own IUnknown methods do: forward to the outer
    // object when aggregated, else act on this object.
    HRESULT OuterQueryInterface(REFIID iid, void** object);
    ULONG OuterAddRef();
    ULONG OuterRelease();

private:
    struct InnerUnknown : IUnknown {
        explicit InnerUnknown(ObjectRoot* root) : owner(root) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
        ULONG STDMETHODCALLTYPE AddRef() override;
        ULONG STDMETHODCALLTYPE Release() override;
        ObjectRoot* owner;
    };

    InnerUnknown m_inner;
    IUnknown* m_outer = nullptr;
    std::atomic<LONG> m_refs{0};
};

// Creates a T (plain or aggregated) and asks it for iid; an object that cannot
// answer is deleted again. Aggregation requires iid to be IUnknown.
template <class T>
HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer && !IsEqualIID(iid, IID_IUnknown))
        return CLASS_E_NOAGGREGATION;
    T* created = new (std::nothrow) T();
    if (!created)
        return E_OUTOFMEMORY;
    ObjectRoot* root = created;
    root->SetOuterUnknown(outer);
    root->InternalAddRef();  // keeps the object alive through the query
    HRESULT hr = S_OK;
    if (outer) {
        // The aggregator holds the inner, non-delegating unknown.
        root->InternalAddRef();
        *object = root->GetInnerUnknown();
    } else {
        hr = root->InternalQueryInterface(iid, object);
    }
    root->InternalRelease();  // deletes the object when the query failed
    return hr;
}

}  // namespace com

// Declares the IUnknown methods of every interface of a class derived from
// com::ObjectRoot; they delegate to the outer object when aggregated.
#define GLIDEDECK_COM_UNKNOWN                                                    \
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override \
    {                                                                            \
        return OuterQueryInterface(iid, object);                                 \
    }                                                                            \
    ULONG STDMETHODCALLTYPE AddRef() override { return OuterAddRef(); }          \
    ULONG STDMETHODCALLTYPE Release() override { return OuterRelease(); }
