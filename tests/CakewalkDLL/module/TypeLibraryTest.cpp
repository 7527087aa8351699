// The type library SURFACEFRAMEWORKLib embedded in the built library.
#include <gtest/gtest.h>

#include <ocidl.h>
#include <oaidl.h>
#include <oleauto.h>

#include <string>
#include <vector>

#include "CakewalkLibrary.h"
#include "LibraryIds.h"

using namespace module_test;

namespace {

// Loads the type library from the built file anew for each test and holds one reference to it from
// SetUp to TearDown. The tests follow it downwards, from the library to its types, their
// interfaces and finally single methods and parameters.
class TypeLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::wstring path = CakewalkLibraryPath();
        ASSERT_FALSE(path.empty()) << "glidedeck_cakewalk.dll did not load";
        // REGKIND_NONE loads without registering, so these tests leave the registry alone and need
        // no scratch key.
        ASSERT_EQ(S_OK, LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library));
    }

    void TearDown() override
    {
        // TearDown runs even when an assertion in SetUp has failed, so the pointer may still be
        // null.
        if (library)
            library->Release();
    }

    // The caller owns the returned reference and must release it. A failed lookup is recorded here
    // and gives null, so the tests assert on the pointer before using it.
    ITypeInfo* InfoOf(const GUID& guid)
    {
        ITypeInfo* info = nullptr;
        EXPECT_EQ(S_OK, library->GetTypeInfoOfGuid(guid, &info));
        return info;
    }

    ITypeLib* library = nullptr;
};

// Takes ownership of the string: it is copied by its stored length and then freed. Null counts as
// an empty string, and SysFreeString accepts it.
std::wstring Take(BSTR text)
{
    std::wstring copy = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return copy;
}

// Name and help string of a type or of one of its members.
std::pair<std::wstring, std::wstring> Documentation(ITypeInfo* info, MEMBERID member)
{
    // Both start as null, so if the call fails the result is two empty strings, which the
    // comparisons then report.
    BSTR name = nullptr;
    BSTR help = nullptr;
    info->GetDocumentation(member, &name, &help, nullptr, nullptr);
    return {Take(name), Take(help)};
}

GUID GuidOf(ITypeInfo* info)
{
    TYPEATTR* attributes = nullptr;
    GUID guid = GUID_NULL;
    if (SUCCEEDED(info->GetTypeAttr(&attributes))) {
        // The structure belongs to the type info and is gone after ReleaseTypeAttr, so the GUID is
        // copied out first. On failure GUID_NULL is returned.
        guid = attributes->guid;
        info->ReleaseTypeAttr(attributes);
    }
    return guid;
}

// The type a coclass or interface names at position index of its list.
ITypeInfo* ImplementedType(ITypeInfo* info, UINT index)
{
    // Takes two steps, from the index to a reference handle and from that to the type info, which
    // may belong to another type library, as with IUnknown. The result is null if either step
    // fails; otherwise the caller must release it.
    HREFTYPE reference = 0;
    ITypeInfo* implemented = nullptr;
    if (SUCCEEDED(info->GetRefTypeOfImplType(index, &reference)))
        info->GetRefTypeInfo(reference, &implemented);
    return implemented;
}

TEST_F(TypeLibraryTest, LibraryAttributes)
{
    TLIBATTR* attributes = nullptr;
    ASSERT_EQ(S_OK, library->GetLibAttr(&attributes));
    EXPECT_TRUE(IsEqualGUID(kLibid, attributes->guid));
    EXPECT_EQ(1, attributes->wMajorVerNum);
    EXPECT_EQ(0, attributes->wMinorVerNum);
    EXPECT_EQ(1033u, attributes->lcid);
    // The platform recorded in the library has to match the bitness it was built for, which is
    // also that of this test process.
    EXPECT_EQ(sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32, attributes->syskind);
    library->ReleaseTLibAttr(attributes);

    BSTR name = nullptr;
    BSTR help = nullptr;
    // Index -1 asks for the documentation of the library itself instead of one of its types.
    ASSERT_EQ(S_OK, library->GetDocumentation(-1, &name, &help, nullptr, nullptr));
    EXPECT_EQ(L"SURFACEFRAMEWORKLib", Take(name));
    EXPECT_EQ(L"Glidedeck 1.0 Type Library", Take(help));
}

TEST_F(TypeLibraryTest, ClassesAndInterfacesWithTheirHelpStrings)
{
    struct Case {
        const wchar_t* name;
        const GUID* guid;
        TYPEKIND kind;
        const wchar_t* help;
    };
    const Case cases[] = {
        {L"ControlSurfacePropPage", &kClsidPropPage, TKIND_COCLASS, L"Glidedeck PropPage"},
        {L"ControlSurface", &kClsidControlSurface, TKIND_COCLASS, L"Glidedeck Class"},
        {L"IControlSurface", &kIidControlSurface, TKIND_INTERFACE, L"IControlSurface interface"},
        {L"ICSProperties", &kIidCSProperties, TKIND_INTERFACE, L"ICSProperties interface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.help);
        ITypeInfo* info = InfoOf(*c.guid);
        ASSERT_NE(nullptr, info);
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
        EXPECT_EQ(c.kind, attributes->typekind);
        info->ReleaseTypeAttr(attributes);
        // MEMBERID_NIL asks for the name and help string of the type itself instead of a member.
        const auto documentation = Documentation(info, MEMBERID_NIL);
        // One side is a std::wstring, so the texts are compared and not the pointers.
        EXPECT_EQ(c.name, documentation.first);
        EXPECT_EQ(c.help, documentation.second);
        info->Release();
    }
    ITypeInfo* absent = nullptr;
    EXPECT_EQ(TYPE_E_ELEMENTNOTFOUND, library->GetTypeInfoOfGuid(kIidSurfaceParamMapping, &absent))
        << "ISurfaceParamMapping is not part of the library";
}

TEST_F(TypeLibraryTest, CoclassesNameTheirInterfaces)
{
    // The position in the list counts: entry i is compared with the interface at index i of the
    // coclass. Each coclass marks exactly one interface as its default.
    struct Implemented {
        const GUID* iid;
        bool isDefault;
    };
    struct Case {
        const char* name;
        const GUID* clsid;
        std::vector<Implemented> interfaces;
    };
    const Case cases[] = {
        {"ControlSurfacePropPage", &kClsidPropPage, {{&IID_IPropertyPage, true}}},
        {"ControlSurface",
         &kClsidControlSurface,
         {{&kIidControlSurface, true},
          {&kIidCSProperties, false},
          {&IID_IPersistStream, false},
          {&IID_ISpecifyPropertyPages, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ITypeInfo* info = InfoOf(*c.clsid);
        ASSERT_NE(nullptr, info);
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
        // Checks the number as well, so an additional interface at the end of the list fails
        // although the loop below would not reach it.
        EXPECT_EQ(c.interfaces.size(), attributes->cImplTypes);
        info->ReleaseTypeAttr(attributes);
        for (UINT i = 0; i < c.interfaces.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "interface " << i);
            ITypeInfo* implemented = ImplementedType(info, i);
            ASSERT_NE(nullptr, implemented);
            EXPECT_TRUE(IsEqualGUID(*c.interfaces[i].iid, GuidOf(implemented)));
            implemented->Release();
            INT flags = 0;
            EXPECT_EQ(S_OK, info->GetImplTypeFlags(i, &flags));
            // Only the default flag is looked at; other flags on the entry do not affect the
            // result.
            EXPECT_EQ(c.interfaces[i].isDefault, (flags & IMPLTYPEFLAG_FDEFAULT) != 0);
        }
        info->Release();
    }
}

TEST_F(TypeLibraryTest, InterfacesDeriveFromTheirBases)
{
    // The function count covers only what the interface itself declares. IControlSurface has 7,
    // without the methods inherited from IUnknown and IDispatch, and ICSProperties adds none of
    // its own.
    struct Case {
        const char* name;
        const GUID* iid;
        const GUID* base;
        WORD functions;
    };
    const Case cases[] = {
        {"IControlSurface", &kIidControlSurface, &IID_IDispatch, 7},
        {"ICSProperties", &kIidCSProperties, &IID_IUnknown, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ITypeInfo* info = InfoOf(*c.iid);
        ASSERT_NE(nullptr, info);
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
        // For an interface this counts the base it derives from, so it is 1, and index 0 below is
        // that base.
        EXPECT_EQ(1, attributes->cImplTypes);
        EXPECT_EQ(c.functions, attributes->cFuncs);
        EXPECT_EQ(0, attributes->wTypeFlags & TYPEFLAG_FDUAL) << "a plain interface, not flagged dual";
        info->ReleaseTypeAttr(attributes);
        ITypeInfo* base = ImplementedType(info, 0);
        ASSERT_NE(nullptr, base);
        EXPECT_TRUE(IsEqualGUID(*c.base, GuidOf(base)));
        base->Release();
        info->Release();
    }
}

// The host calls IControlSurface by slot: the type library's methods must
// sit where the host expects them, after IUnknown's three and IDispatch's
// four, with the host's parameters.
TEST_F(TypeLibraryTest, ControlSurfaceMethodsSitAtSlots7To13)
{
    struct Param {
        const wchar_t* name;
        USHORT flags;
        VARTYPE type;  // VT_PTR: pointee gives the type pointed to
        VARTYPE pointee;
    };
    struct Method {
        const wchar_t* name;
        int slot;
        std::vector<Param> params;
    };
    const USHORT in = PARAMFLAG_FIN;
    const USHORT out = PARAMFLAG_FOUT;
    // Rows follow the order of declaration, since the row number is also the index passed to
    // GetFuncDesc. Slots count from zero, so 3 + 4 inherited methods put the first one at 7. A
    // string pointer has a type of its own, VT_LPSTR, and so no pointee to compare, while pdwLen
    // is a VT_PTR to VT_UI4.
    const Method methods[] = {
        {L"GetStatusText", 7, {{L"pszStatus", out, VT_LPSTR, VT_EMPTY}, {L"pdwLen", in | out, VT_PTR, VT_UI4}}},
        {L"MidiInShortMsg", 8, {{L"dwShortMsg", in, VT_UI4, VT_EMPTY}}},
        {L"MidiInLongMsg", 9, {{L"cbLongMsg", in, VT_UI4, VT_EMPTY}, {L"pbLongMsg", in, VT_PTR, VT_UI1}}},
        {L"Connect", 10, {{L"pUnknown", in, VT_UNKNOWN, VT_EMPTY}, {L"hwndApp", in, VT_USERDEFINED, VT_EMPTY}}},
        {L"Disconnect", 11, {}},
        {L"RefreshSurface", 12, {{L"fdwRefresh", in, VT_UI4, VT_EMPTY}, {L"dwCookie", in, VT_UI4, VT_EMPTY}}},
        {L"GetNoEchoMask", 13, {{L"pwMask", out, VT_PTR, VT_UI2}, {L"pbNoEchoSysx", out, VT_PTR, VT_I4}}},
    };
    ITypeInfo* info = InfoOf(kIidControlSurface);
    ASSERT_NE(nullptr, info);
    for (UINT index = 0; index < 7; ++index) {
        const Method& method = methods[index];
        SCOPED_TRACE(testing::Message() << "method " << index);
        FUNCDESC* function = nullptr;
        ASSERT_EQ(S_OK, info->GetFuncDesc(index, &function));
        EXPECT_EQ(method.name, Documentation(info, function->memid).first);
        // oVft is an offset in bytes, so the slot is multiplied by the pointer size: slot 7 is at
        // 56 in a 64-bit build and at 28 in a 32-bit one.
        EXPECT_EQ(method.slot * static_cast<int>(sizeof(void*)), function->oVft);
        EXPECT_EQ(FUNC_PUREVIRTUAL, function->funckind);
        EXPECT_EQ(VT_HRESULT, function->elemdescFunc.tdesc.vt);
        // Has to stop the test on a mismatch, because the loop below indexes the function's
        // parameter array by the expected count and could run past its end.
        ASSERT_EQ(method.params.size(), static_cast<size_t>(function->cParams));

        // GetNames returns the method's name first and its parameters after it, hence one more
        // entry than parameters. Disconnect, which has none, still needs one.
        std::vector<BSTR> names(method.params.size() + 1, nullptr);
        UINT count = 0;
        ASSERT_EQ(S_OK, info->GetNames(function->memid, names.data(), static_cast<UINT>(names.size()), &count));
        ASSERT_EQ(names.size(), count);
        // The method's name was already compared through Documentation, so this copy is only
        // freed. Take frees the others as they are compared.
        SysFreeString(names[0]);
        for (size_t p = 0; p < method.params.size(); ++p) {
            const Param& expected = method.params[p];
            SCOPED_TRACE(testing::Message() << "parameter " << p);
            EXPECT_EQ(expected.name, Take(names[p + 1]));
            const ELEMDESC& param = function->lprgelemdescParam[p];
            // Masked down to the two direction flags, so further attributes on a parameter do not
            // fail the test.
            EXPECT_EQ(expected.flags, param.paramdesc.wParamFlags & (PARAMFLAG_FIN | PARAMFLAG_FOUT));
            EXPECT_EQ(expected.type, param.tdesc.vt);
            // lptdesc shares its storage with other members and is a pointer to a type only for
            // kinds such as VT_PTR. The actual type is tested too, because the expectation above
            // does not stop the test when it fails.
            if (expected.type == VT_PTR && param.tdesc.vt == VT_PTR) {
                EXPECT_EQ(expected.pointee, param.tdesc.lptdesc->vt);
            }
        }
        info->ReleaseFuncDesc(function);
    }
    info->Release();
}

}  // namespace
