// Registration of the library's classes (their REGISTRY scripts, with
// %MODULE% standing for the library's path) and of its type library.
#include "module/Module.h"

#include "Registrar.h"

namespace {

// Releases a type library and its attributes.
class LibraryAttributes {
public:
    // Takes over the caller's reference without adding one, so the caller must not release the
    // library itself.
    explicit LibraryAttributes(ITypeLib* library) : m_library(library) {}
    // The attributes go back first, because returning them is a call on the library that is
    // released next.
    ~LibraryAttributes()
    {
        if (m_attributes)
            m_library->ReleaseTLibAttr(m_attributes);
        m_library->Release();
    }
    LibraryAttributes(const LibraryAttributes&) = delete;
    LibraryAttributes& operator=(const LibraryAttributes&) = delete;

    HRESULT Read() { return m_library->GetLibAttr(&m_attributes); }
    // Valid only after Read has succeeded; before that the pointer is null.
    const TLIBATTR& Get() const { return *m_attributes; }

private:
    ITypeLib* m_library;
    TLIBATTR* m_attributes = nullptr;
};

}  // namespace

// Stops at the first failure and leaves what was registered before it in place.
HRESULT CSurfaceModule::RegisterServer() const
{
    const std::wstring path = GetModulePath();
    if (path.empty())
        return E_UNEXPECTED;
    com::Registrar registrar;
    // Must come before the scripts run, as they contain %MODULE%.
    registrar.AddReplacement(L"MODULE", path);
    HRESULT hr = S_OK;
    for (size_t i = 0; i < m_objectCount; ++i) {
        if (FAILED(hr = registrar.RegisterResource(m_instance, m_objectMap[i].registryScript)))
            return hr;
    }
    ITypeLib* library = nullptr;
    if (FAILED(hr = LoadTypeLibrary(&library)))
        return hr;
    std::wstring registeredPath = path;  // the call takes a non-const path
    hr = RegisterTypeLib(library, &registeredPath[0], nullptr);
    library->Release();
    return hr;
}

// Unlike registration, a failing script does not end the work: the remaining classes and the type
// library are still tried, and the earliest error is returned. If the first class fails and the
// second succeeds, the caller still gets the first one's code.
HRESULT CSurfaceModule::UnregisterServer() const
{
    const std::wstring path = GetModulePath();
    if (path.empty())
        return E_UNEXPECTED;
    com::Registrar registrar;
    registrar.AddReplacement(L"MODULE", path);
    HRESULT first = S_OK;
    for (size_t i = 0; i < m_objectCount; ++i) {
        const HRESULT hr = registrar.UnregisterResource(m_instance, m_objectMap[i].registryScript);
        if (FAILED(hr) && SUCCEEDED(first))
            first = hr;
    }
    ITypeLib* library = nullptr;
    HRESULT hr = LoadTypeLibrary(&library);
    if (FAILED(hr))
        return SUCCEEDED(first) ? hr : first;
    // From here on every return releases the library through this object.
    LibraryAttributes attributes(library);
    if (FAILED(hr = attributes.Read()))
        return SUCCEEDED(first) ? hr : first;
    // Refers to memory that attributes owns, so it must not be used beyond that object's life.
    const TLIBATTR& lib = attributes.Get();
    // A type library that is not registered is already where unregistering
    // would leave it.
    BSTR registeredPath = nullptr;
    // Only the success of this query matters; the path it yields is freed unused.
    if (FAILED(QueryPathOfRegTypeLib(lib.guid, lib.wMajorVerNum, lib.wMinorVerNum, lib.lcid, &registeredPath)))
        return first;
    SysFreeString(registeredPath);
    hr = UnRegisterTypeLib(lib.guid, lib.wMajorVerNum, lib.wMinorVerNum, lib.lcid, lib.syskind);
    return SUCCEEDED(first) ? hr : first;
}
