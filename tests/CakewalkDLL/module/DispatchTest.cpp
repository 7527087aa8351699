// IDispatch of the control surface, served from the library's type library.
#include <gtest/gtest.h>

#include <oaidl.h>
#include <oleauto.h>

#include "CakewalkLibrary.h"
#include "LibraryIds.h"

using namespace module_test;

namespace {

// Fixture that gives each test a new control surface reached through IDispatch alone. TearDown
// turns the final reference count and the library's own unload answer into checks, so a test that
// leaks a reference fails even when its own expectations hold.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IClassFactory* factory = ControlSurfaceFactory();
        ASSERT_NE(nullptr, factory) << "no class object from glidedeck_cakewalk.dll";
        // The result is kept and asserted only after the factory is released, so a failed creation
        // does not leave the factory held.
        const HRESULT hr = factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&dispatch));
        factory->Release();
        ASSERT_EQ(S_OK, hr);
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, and then dispatch is still null. A count of
        // 0 shows that the reference dropped here was the last one.
        if (dispatch) {
            EXPECT_EQ(0u, dispatch->Release());
        }
        EXPECT_EQ(S_OK, CakewalkLibrary().canUnloadNow());
    }

    HRESULT IdOf(const wchar_t* name, DISPID* id)
    {
        // GetIDsOfNames takes an array of non-const strings; the cast only satisfies that
        // signature.
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        return dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
    }

    IDispatch* dispatch = nullptr;
};

TEST_F(DispatchTest, TypeInfoIsIControlSurface)
{
    UINT count = 0;
    EXPECT_EQ(S_OK, dispatch->GetTypeInfoCount(&count));
    EXPECT_EQ(1u, count);

    ITypeInfo* info = nullptr;
    ASSERT_EQ(S_OK, dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info));
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
    EXPECT_TRUE(IsEqualGUID(kIidControlSurface, attributes->guid));
    info->ReleaseTypeAttr(attributes);
    info->Release();

    // Starting from a non-null value shows that the failing call itself clears the out pointer.
    info = reinterpret_cast<ITypeInfo*>(0x1234);
    EXPECT_EQ(DISP_E_BADINDEX, dispatch->GetTypeInfo(1, LOCALE_USER_DEFAULT, &info));
    EXPECT_EQ(nullptr, info);
}

TEST_F(DispatchTest, NamesOfTheSevenMethodsHaveDistinctIds)
{
    const wchar_t* const names[] = {L"GetStatusText", L"MidiInShortMsg", L"MidiInLongMsg", L"Connect",
                                    L"Disconnect",    L"RefreshSurface", L"GetNoEchoMask"};
    DISPID ids[7] = {};
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(testing::Message() << "method " << i);
        ASSERT_EQ(S_OK, IdOf(names[i], &ids[i]));
        // Comparing with the earlier ids only is enough: each pair is checked once, 21 pairs for
        // seven names.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(ids[j], ids[i]);
    }
    // Starts at 0, so the DISPID_UNKNOWN (-1) expected below must have been written by the failing
    // call.
    DISPID id = 0;
    EXPECT_EQ(DISP_E_UNKNOWNNAME, IdOf(L"NoSuchMethod", &id));
    EXPECT_EQ(DISPID_UNKNOWN, id);
}

TEST_F(DispatchTest, InvokeReachesGetNoEchoMask)
{
    DISPID id = 0;
    ASSERT_EQ(S_OK, IdOf(L"GetNoEchoMask", &id));
    // Both variables start at values other than the expected ones, so 1 and FALSE can only come
    // from the method writing through the references.
    WORD mask = 0xFFFF;
    LONG noEchoSysx = TRUE;
    // Arguments go last to first.
    VARIANTARG args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    // The mask is the method's first parameter and therefore sits in the last element; the flag,
    // its second parameter, is in args[0].
    V_VT(&args[1]) = VT_UI2 | VT_BYREF;
    V_UI2REF(&args[1]) = &mask;
    V_VT(&args[0]) = VT_I4 | VT_BYREF;
    V_I4REF(&args[0]) = &noEchoSysx;
    DISPPARAMS params = {args, nullptr, 2, 0};
    VARIANT result;
    VariantInit(&result);
    UINT argError = 0;
    EXPECT_EQ(S_OK, dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                                     &argError));
    EXPECT_EQ(1, mask);
    EXPECT_EQ(FALSE, noEchoSysx);
    VariantClear(&result);
}

TEST_F(DispatchTest, InvokeReachesDisconnect)
{
    DISPID id = 0;
    ASSERT_EQ(S_OK, IdOf(L"Disconnect", &id));
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(S_OK,
              dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result, nullptr, nullptr));
    VariantClear(&result);
}

TEST_F(DispatchTest, RequestsForAnotherInterfaceAreRefused)
{
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"Disconnect")};
    DISPID id = 0;
    EXPECT_EQ(DISP_E_UNKNOWNINTERFACE, dispatch->GetIDsOfNames(kIidControlSurface, names, 1, LOCALE_USER_DEFAULT, &id));
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    // The interface argument of Invoke is reserved and has to be IID_NULL, as in GetIDsOfNames, so
    // a real interface id is refused in both calls.
    EXPECT_EQ(DISP_E_UNKNOWNINTERFACE, dispatch->Invoke(1, kIidControlSurface, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                                        &none, nullptr, nullptr, nullptr));
}

}  // namespace
