// The library's start and stop: loaded, used, unloaded when it says it can
// be, and loaded again.
#include <gtest/gtest.h>

#include <oaidl.h>

#include "LibraryIds.h"

using namespace module_test;

namespace {

const wchar_t kLibrary[] = L"glidedeck_cakewalk.dll";

using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();

// Creates a surface and calls it through IDispatch, which loads the type
// library into the module; returns the surface's DllCanUnloadNow answers
// while it lives and after it is gone.
void UseOnce(HMODULE module, HRESULT* whileAlive, HRESULT* afterwards)
{
    auto getClassObject =
        reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    auto canUnloadNow =
        reinterpret_cast<CanUnloadNowFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
    ASSERT_NE(nullptr, getClassObject);
    ASSERT_NE(nullptr, canUnloadNow);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(S_OK, getClassObject(kClsidControlSurface, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&dispatch)));
    factory->Release();
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"Disconnect")};
    DISPID id = 0;
    ASSERT_EQ(S_OK, dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXPECT_EQ(S_OK,
              dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
    *whileAlive = canUnloadNow();
    dispatch->Release();
    *afterwards = canUnloadNow();
}

TEST(ModuleLifetime, UnloadsWhenFreeAndStartsAgain)
{
    if (GetModuleHandleW(kLibrary))
        GTEST_SKIP() << "another test of this run holds the library; this test runs in a process of its own";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        HMODULE module = LoadLibraryW(kLibrary);
        ASSERT_NE(nullptr, module);
        HRESULT whileAlive = E_FAIL;
        HRESULT afterwards = E_FAIL;
        UseOnce(module, &whileAlive, &afterwards);
        EXPECT_EQ(S_FALSE, whileAlive);
        EXPECT_EQ(S_OK, afterwards);
        ASSERT_TRUE(FreeLibrary(module));
        EXPECT_EQ(nullptr, GetModuleHandleW(kLibrary)) << "the library was unloaded";
    }
}

}  // namespace
