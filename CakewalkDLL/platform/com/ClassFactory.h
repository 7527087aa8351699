#pragma once
// The class object of a creatable COM class: makes plain or aggregated
// objects of T. A class object holds a module lock for as long as it lives,
// so that the library stays loaded while a client keeps one, and LockServer
// adds or removes further module locks.
#include <windows.h>
#include <unknwn.h>

#include "ComObject.h"

namespace com {

class ClassFactoryBase : public IClassFactory, public ObjectRoot {
public:
    GLIDEDECK_COM_UNKNOWN

    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

protected:
    ClassFactoryBase();
    ~ClassFactoryBase() override;

    const InterfaceEntry* GetInterfaceMap() const override;
};

template <class T>
class ClassFactory : public ClassFactoryBase {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        return com::CreateInstance<T>(outer, iid, object);
    }
};

// A new class object for T, asked for iid.
template <class T>
HRESULT GetClassObject(REFIID iid, void** object)
{
    return CreateInstance<ClassFactory<T>>(nullptr, iid, object);
}

}  // namespace com
