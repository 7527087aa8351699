#pragma once
// The library's COM module: the classes it serves (its object map), the
// instance handle it was loaded as, its registration and its type library.
// Started when the library loads and terminated when it unloads.
#include <windows.h>
#include <oaidl.h>

#include <cstddef>
#include <mutex>
#include <string>

// One class of the object map: its identifier, the registration script that
// registers it and how to get its class object.
struct ModuleObjectEntry {
    const CLSID* clsid;
    UINT registryScript;
    HRESULT (*getClassObject)(REFIID iid, void** object);
};

class CSurfaceModule {
public:
    CSurfaceModule() = default;
    CSurfaceModule(const CSurfaceModule&) = delete;
    CSurfaceModule& operator=(const CSurfaceModule&) = delete;

    void Init(const ModuleObjectEntry* objectMap, size_t objectCount, HINSTANCE instance, const GUID* libid);
    // Drops the cached type information. When the process is exiting the
    // system libraries may be gone already, so it is left alone then.
    void Term(bool processExiting);

    // Full path of the library file; empty before Init.
    std::wstring GetModulePath() const;

    // The class object of a class of the object map, asked for iid;
    // CLASS_E_CLASSNOTAVAILABLE for any other class.
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) const;
    // S_OK while no object holds the library (application locks) and no
    // class object or LockServer holds the module; otherwise S_FALSE.
    HRESULT CanUnloadNow() const;

    // Runs every class's registration script and registers the type
    // library; returns the first failure.
    HRESULT RegisterServer() const;
    // Runs the scripts in unregistering mode and unregisters the type library.
    HRESULT UnregisterServer() const;

    // Type information for one interface of the library's type library,
    // loaded once from the library's TYPELIB resource.
    HRESULT GetTypeInfo(REFGUID guid, ITypeInfo** info);

private:
    HRESULT LoadTypeLibrary(ITypeLib** library) const;

    const ModuleObjectEntry* m_objectMap = nullptr;
    size_t m_objectCount = 0;
    HINSTANCE m_instance = nullptr;
    const GUID* m_libid = nullptr;

    std::mutex m_typeLock;
    ITypeLib* m_typeLibrary = nullptr;
};

// The one module of the library.
CSurfaceModule& SurfaceModule();

// The object map of the library: the control surface and its property page.
extern const ModuleObjectEntry g_surfaceObjectMap[];
extern const size_t g_surfaceObjectCount;
