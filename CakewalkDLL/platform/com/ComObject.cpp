/*
 * Gives an object one reference count that is reached by two routes. Interface methods use the
 * Outer calls, which an aggregating object takes over, while the inner unknown goes straight to
 * the Internal calls. This split lets the outer object own the inner one without its calls looping
 * back to itself.
 */
#include "ComObject.h"

#include <new>

namespace com {

HRESULT ObjectRoot::InternalQueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const InterfaceEntry* map = GetInterfaceMap();
    if (IsEqualIID(iid, IID_IUnknown)) {
        // An aggregated object's identity is its inner unknown.
        *object = IsAggregated() ? static_cast<void*>(&m_inner) : map[0].cast(this);
    } else {
        for (const InterfaceEntry* entry = map; entry->iid; ++entry) {
            if (IsEqualIID(iid, *entry->iid)) {
                *object = entry->cast(this);
                break;
            }
        }
    }
    if (!*object)
        return E_NOINTERFACE;
    // Counted through the pointer handed out, so an aggregated object's interface charges the
    // outer object, while its inner unknown charges this one.
    static_cast<IUnknown*>(*object)->AddRef();
    return S_OK;
}

ULONG ObjectRoot::InternalAddRef() { return static_cast<ULONG>(++m_refs); }

ULONG ObjectRoot::InternalRelease()
{
    // The result is kept in a local because m_refs is gone after the delete.
    const LONG left = --m_refs;
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT ObjectRoot::OuterQueryInterface(REFIID iid, void** object)
{
    return m_outer ? m_outer->QueryInterface(iid, object) : InternalQueryInterface(iid, object);
}

ULONG ObjectRoot::OuterAddRef() { return m_outer ? m_outer->AddRef() : InternalAddRef(); }

ULONG ObjectRoot::OuterRelease() { return m_outer ? m_outer->Release() : InternalRelease(); }

HRESULT ObjectRoot::InnerUnknown::QueryInterface(REFIID iid, void** object)
{
    return owner->InternalQueryInterface(iid, object);
}

ULONG ObjectRoot::InnerUnknown::AddRef() { return owner->InternalAddRef(); }

ULONG ObjectRoot::InnerUnknown::Release() { return owner->InternalRelease(); }

}  // namespace com
