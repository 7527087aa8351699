/*
 * Gives the class factory templates their shared lock bookkeeping and a one-row interface map,
 * whose IClassFactory row also answers queries for IUnknown.
 */
#include "ClassFactory.h"

#include "ModuleLocks.h"

namespace com {

ClassFactoryBase::ClassFactoryBase() { LockModule(); }

ClassFactoryBase::~ClassFactoryBase() { UnlockModule(); }

HRESULT ClassFactoryBase::LockServer(BOOL lock)
{
    if (lock)
        LockModule();
    else
        UnlockModule();
    return S_OK;
}

const InterfaceEntry* ClassFactoryBase::GetInterfaceMap() const
{
    static const InterfaceEntry map[] = {
        {&IID_IClassFactory, &CastTo<ClassFactoryBase, IClassFactory>},
        {nullptr, nullptr},
    };
    return map;
}

}  // namespace com
