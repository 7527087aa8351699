#pragma once
// The built glidedeck_cakewalk.dll as a host sees it: loaded by file name
// from the test program's own folder and entered through its four exports.
#include <windows.h>
#include <unknwn.h>

#include <string>

namespace module_test {

struct CakewalkExports {
    HMODULE module = nullptr;
    HRESULT(STDAPICALLTYPE* canUnloadNow)() = nullptr;
    HRESULT(STDAPICALLTYPE* getClassObject)(REFCLSID, REFIID, void**) = nullptr;
    HRESULT(STDAPICALLTYPE* registerServer)() = nullptr;
    HRESULT(STDAPICALLTYPE* unregisterServer)() = nullptr;

    bool Complete() const { return module && canUnloadNow && getClassObject && registerServer && unregisterServer; }
};

// Loads the library once per test program.
const CakewalkExports& CakewalkLibrary();
// The library's full path as the system reports it.
std::wstring CakewalkLibraryPath();

// The control surface's class factory (null on failure).
IClassFactory* ControlSurfaceFactory();

// A new object of one of the library's classes, made by its class factory
// and asked for iid, as a host makes it.
HRESULT CreateLibraryObject(REFCLSID clsid, REFIID iid, void** object);

}  // namespace module_test
