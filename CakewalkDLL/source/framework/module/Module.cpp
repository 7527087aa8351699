/*
 * Serves class objects from a static table, decides whether the library may unload, and hands out
 * type information from a type library that is loaded on first request and kept until Term. Init
 * has to run first, since the path, the class lookup and the type library all depend on what it
 * stores.
 */
#include "module/Module.h"

#include "ModuleLocks.h"

// Being local to the function, the module is constructed on the first call, so it does not depend
// on the order in which global objects are built.
CSurfaceModule& SurfaceModule()
{
    static CSurfaceModule module;
    return module;
}

// Only the pointers are kept, so the object map and the identifier must outlive the module.
void CSurfaceModule::Init(const ModuleObjectEntry* objectMap, size_t objectCount, HINSTANCE instance, const GUID* libid)
{
    m_objectMap = objectMap;
    m_objectCount = objectCount;
    m_instance = instance;
    m_libid = libid;
}

void CSurfaceModule::Term(bool processExiting)
{
    std::lock_guard<std::mutex> lock(m_typeLock);
    if (m_typeLibrary && !processExiting)
        m_typeLibrary->Release();
    // Clearing the pointer makes a second Term release nothing, and the emptied map makes
    // GetClassObject refuse every class from now on.
    m_typeLibrary = nullptr;
    m_objectMap = nullptr;
    m_objectCount = 0;
}

std::wstring CSurfaceModule::GetModulePath() const
{
    if (!m_instance)
        return std::wstring();
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(m_instance, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::wstring();
        // A path that fits returns its length without the terminator, so it is below the buffer
        // size; a cut one returns the full size. A path of 300 characters fills the first 260,
        // then fits in 520.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);  // cut short: try a larger buffer
    }
}

HRESULT CSurfaceModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object) const
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (size_t i = 0; i < m_objectCount; ++i) {
        const ModuleObjectEntry& entry = m_objectMap[i];
        if (IsEqualCLSID(clsid, *entry.clsid))
            return entry.getClassObject(iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CSurfaceModule::CanUnloadNow() const
{
    return com::AppLockCount() == 0 && com::ModuleLockCount() == 0 ? S_OK : S_FALSE;
}

// The caller owns the returned reference. REGKIND_NONE loads the library without registering it.
HRESULT CSurfaceModule::LoadTypeLibrary(ITypeLib** library) const
{
    const std::wstring path = GetModulePath();
    if (path.empty())
        return E_UNEXPECTED;
    // The type library is resource 1 of the library file, which
    // LoadTypeLibEx finds by the file's path alone.
    return LoadTypeLibEx(path.c_str(), REGKIND_NONE, library);
}

HRESULT CSurfaceModule::GetTypeInfo(REFGUID guid, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    // The lock covers the load too, so two threads asking first at the same time cannot both load
    // the library and lose one reference.
    std::lock_guard<std::mutex> lock(m_typeLock);
    if (!m_typeLibrary) {
        const HRESULT hr = LoadTypeLibrary(&m_typeLibrary);
        if (FAILED(hr))
            return hr;
    }
    return m_typeLibrary->GetTypeInfoOfGuid(guid, info);
}
