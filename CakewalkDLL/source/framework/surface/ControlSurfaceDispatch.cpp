// IDispatch of the control surface, served from IControlSurface's entry in
// the library's type library: names map to the type library's member ids,
// and Invoke calls the method through IControlSurface's table.
#include <memory>

#include "module/Module.h"
#include "surface/ControlSurface.h"

namespace {

struct TypeInfoRelease {
    void operator()(ITypeInfo* info) const { info->Release(); }
};
using TypeInfoPtr = std::unique_ptr<ITypeInfo, TypeInfoRelease>;

HRESULT ControlSurfaceTypeInfo(TypeInfoPtr* info)
{
    ITypeInfo* raw = nullptr;
    const HRESULT hr = SurfaceModule().GetTypeInfo(IID_IControlSurface, &raw);
    info->reset(raw);
    return hr;
}

// What name lookup and calls by id first check: they serve only the default
// interface (IID_NULL), from IControlSurface's type information.
HRESULT DispatchTypeInfo(REFIID iid, TypeInfoPtr* info)
{
    if (!IsEqualIID(iid, IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    return ControlSurfaceTypeInfo(info);
}

}  // namespace

HRESULT CControlSurface::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT CControlSurface::GetTypeInfo(UINT index, LCID, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    return SurfaceModule().GetTypeInfo(IID_IControlSurface, info);
}

HRESULT CControlSurface::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    TypeInfoPtr info;
    const HRESULT hr = DispatchTypeInfo(iid, &info);
    if (FAILED(hr))
        return hr;
    return DispGetIDsOfNames(info.get(), names, count, ids);
}

HRESULT CControlSurface::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                EXCEPINFO* exception, UINT* argError)
{
    TypeInfoPtr info;
    const HRESULT hr = DispatchTypeInfo(iid, &info);
    if (FAILED(hr))
        return hr;
    return DispInvoke(static_cast<IControlSurface*>(this), info.get(), id, flags, params, result, exception, argError);
}
