/*
 * Loads the library on first use, looks up its exports by name and keeps the result for the rest
 * of the program; nothing here unloads it. The helpers check that the load succeeded before
 * calling through it, then go from DllGetClassObject to a class factory and on to the object.
 * Callers own the reference they receive and must release it.
 */
#include "CakewalkLibrary.h"

#include "LibraryIds.h"

namespace module_test {
namespace {

// A missing export leaves its pointer null, which makes Complete() false.
template <class Function>
void Resolve(HMODULE module, const char* name, Function* function)
{
    *function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

CakewalkExports Load()
{
    CakewalkExports exports;
    exports.module = LoadLibraryW(L"glidedeck_cakewalk.dll");
    if (!exports.module)
        return exports;
    Resolve(exports.module, "DllCanUnloadNow", &exports.canUnloadNow);
    Resolve(exports.module, "DllGetClassObject", &exports.getClassObject);
    Resolve(exports.module, "DllRegisterServer", &exports.registerServer);
    Resolve(exports.module, "DllUnregisterServer", &exports.unregisterServer);
    return exports;
}

}  // namespace

const CakewalkExports& CakewalkLibrary()
{
    // Initialised once, even with several threads calling. A failed load is kept too and not tried
    // again.
    static const CakewalkExports exports = Load();
    return exports;
}

std::wstring CakewalkLibraryPath()
{
    if (!CakewalkLibrary().module)
        return std::wstring();
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(CakewalkLibrary().module, path, MAX_PATH * 4);
    return std::wstring(path, length);
}

IClassFactory* ControlSurfaceFactory()
{
    const CakewalkExports& library = CakewalkLibrary();
    if (!library.Complete())
        return nullptr;
    IClassFactory* factory = nullptr;
    if (FAILED(library.getClassObject(kClsidControlSurface, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
        return nullptr;
    return factory;
}

HRESULT CreateLibraryObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!CakewalkLibrary().Complete())
        return E_UNEXPECTED;
    IClassFactory* factory = nullptr;
    HRESULT hr = CakewalkLibrary().getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(nullptr, iid, object);
    // The new object holds its own reference, so the factory can go whether or not creation
    // succeeded.
    factory->Release();
    return hr;
}

}  // namespace module_test
