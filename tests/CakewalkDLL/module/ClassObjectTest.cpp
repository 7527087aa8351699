// DllGetClassObject and the control surface's class factory, through the
// built library's exports.
#include <gtest/gtest.h>

#include <ocidl.h>
#include <oaidl.h>

#include "AggregatingOuter.h"
#include "CakewalkLibrary.h"
#include "LibraryIds.h"

using namespace module_test;
using Outer = fakecom::AggregatingOuter;

namespace {

// Goes through the exports as a COM client would, counting references by hand, and checks
// creation, identity, aggregation and when the library may unload. All tests share one loaded
// library, so a reference or lock left over in one would make canUnloadNow answer S_FALSE in
// another; hence each test releases what it takes. This non-null marker is put in output pointers
// before calls meant to fail, so that a null afterwards proves the call wrote it.
void* const kUntouched = reinterpret_cast<void*>(0x1234);

class ClassObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can call through
        // the export pointers without checking them.
        ASSERT_TRUE(CakewalkLibrary().Complete()) << "glidedeck_cakewalk.dll or an export is missing";
    }

    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object)
    {
        return CakewalkLibrary().getClassObject(clsid, iid, object);
    }
};

TEST_F(ClassObjectTest, ControlSurfaceFactoryCreatesTheSurfaceWithItsInterfaces)
{
    IClassFactory* factory = nullptr;
    ASSERT_EQ(S_OK, GetClassObject(kClsidControlSurface, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
    IUnknown* surface = nullptr;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&surface)));
    // The surface has to live on without the factory that made it.
    factory->Release();

    struct Case {
        const char* name;
        const IID* iid;
    };
    const Case answered[] = {
        {"IDispatch", &IID_IDispatch},
        {"IControlSurface", &kIidControlSurface},
        {"ISurfaceParamMapping", &kIidSurfaceParamMapping},
        {"ICSProperties", &kIidCSProperties},
        {"IPersistStream", &IID_IPersistStream},
        {"ISpecifyPropertyPages", &IID_ISpecifyPropertyPages},
    };
    for (const Case& c : answered) {
        SCOPED_TRACE(c.name);
        IUnknown* part = nullptr;
        ASSERT_EQ(S_OK, surface->QueryInterface(*c.iid, reinterpret_cast<void**>(&part)));
        ASSERT_NE(nullptr, part);
        IUnknown* identity = nullptr;
        // COM tells objects apart by their IUnknown pointer, so asking any interface for IUnknown
        // must give the same address.
        ASSERT_EQ(S_OK, part->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
        EXPECT_EQ(surface, identity) << "every interface leads back to one identity";
        identity->Release();
        part->Release();
    }

    IPersistStream* persist = nullptr;
    ASSERT_EQ(S_OK, surface->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)));
    CLSID classId = GUID_NULL;
    EXPECT_EQ(S_OK, persist->GetClassID(&classId));
    EXPECT_TRUE(IsEqualCLSID(kClsidControlSurface, classId));
    persist->Release();

    void* missing = kUntouched;
    // A failed query must also clear the output, not just return an error.
    EXPECT_EQ(E_NOINTERFACE, surface->QueryInterface(IID_IPropertyPage, &missing));
    EXPECT_EQ(nullptr, missing);
    // A count of 0 shows that every reference taken above was given back and the surface is gone.
    EXPECT_EQ(0u, surface->Release());
}

TEST_F(ClassObjectTest, ClassObjectAnswersOnlyItsOwnInterfaces)
{
    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, GetClassObject(kClsidControlSurface, IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    IClassFactory* factory = nullptr;
    EXPECT_EQ(S_OK, unknown->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory)));
    if (factory)
        factory->Release();
    unknown->Release();

    void* object = kUntouched;
    // IDispatch is an interface of the surface, not of its factory, so the class object must not
    // answer it.
    EXPECT_EQ(E_NOINTERFACE, GetClassObject(kClsidControlSurface, IID_IDispatch, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(E_POINTER, GetClassObject(kClsidControlSurface, IID_IClassFactory, nullptr));
}

TEST_F(ClassObjectTest, OtherIdentifiersHaveNoClassObject)
{
    const GUID unrelated = {0x0A1B2C3D, 0x4E5F, 0x4061, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};
    struct Case {
        const char* name;
        const GUID* clsid;
    };
    // The first two identifiers are known to the library but name a type library and an interface,
    // not a class it can create.
    const Case cases[] = {
        {"type library", &kLibid},
        {"IControlSurface", &kIidControlSurface},
        {"null", &GUID_NULL},
        {"unrelated", &unrelated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* object = kUntouched;
        EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, GetClassObject(*c.clsid, IID_IClassFactory, &object));
        EXPECT_EQ(nullptr, object);
    }
}

TEST_F(ClassObjectTest, AggregatedSurfaceDelegatesToItsOuterObject)
{
    IClassFactory* factory = ControlSurfaceFactory();
    ASSERT_NE(nullptr, factory);
    Outer outer;
    // With an outer object, creation hands back the surface's private IUnknown. It is stored in
    // outer.inner, and is the only pointer that controls the inner object's own lifetime.
    ASSERT_EQ(S_OK, factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)));
    factory->Release();
    ASSERT_NE(nullptr, outer.inner);
    EXPECT_EQ(1u, outer.refs) << "creating the inner object holds no reference on the outer one";

    IUnknown* surface = nullptr;
    ASSERT_EQ(S_OK, outer.QueryInterface(kIidControlSurface, reinterpret_cast<void**>(&surface)));
    EXPECT_EQ(2u, outer.refs) << "the inner object's interfaces count on the outer object";
    IUnknown* identity = nullptr;
    ASSERT_EQ(S_OK, surface->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
    EXPECT_EQ(static_cast<IUnknown*>(&outer), identity);
    // Gives back the reference that asking for the identity took on the outer object. The count
    // returns to 2, so the next interface makes it 3.
    identity->Release();
    IUnknown* persist = nullptr;
    ASSERT_EQ(S_OK, surface->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)));
    EXPECT_EQ(3u, outer.refs);
    persist->Release();
    surface->Release();
    EXPECT_EQ(1u, outer.refs);

    // The inner object's own IUnknown answers IUnknown with itself and
    // counts on itself: it is the inner object's identity for the outer one.
    IUnknown* inner = nullptr;
    ASSERT_EQ(S_OK, outer.inner->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&inner)));
    EXPECT_EQ(outer.inner, inner);
    EXPECT_EQ(1u, outer.refs) << "the outer object's count is left alone";
    // The query raised the inner count from 1 to 2, and this release leaves the one reference that
    // outer.inner stands for.
    EXPECT_EQ(1u, inner->Release()) << "the reference was the inner object's own";

    EXPECT_EQ(S_FALSE, CakewalkLibrary().canUnloadNow()) << "the inner object keeps the library loaded";
    EXPECT_EQ(0u, outer.inner->Release());
    // The object has just been destroyed, so the outer object must not keep pointing at it.
    outer.inner = nullptr;
    EXPECT_EQ(S_OK, CakewalkLibrary().canUnloadNow());
}

TEST_F(ClassObjectTest, AggregationAsksForIUnknownOnly)
{
    IClassFactory* factory = ControlSurfaceFactory();
    ASSERT_NE(nullptr, factory);
    Outer outer;
    void* object = kUntouched;
    // An aggregated object must be asked for IUnknown first. Any other interface would delegate to
    // the outer object and leave it no way to hold the inner one.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(&outer, kIidControlSurface, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(1u, outer.refs);
    factory->Release();
    // Holds only if the refused creation left no half-made object behind.
    EXPECT_EQ(S_OK, CakewalkLibrary().canUnloadNow());
}

TEST_F(ClassObjectTest, CanUnloadNowWhileNothingHoldsTheLibrary)
{
    // Relies on nothing being held when the test starts, so it also fails if a reference is still
    // outstanding.
    EXPECT_EQ(S_OK, CakewalkLibrary().canUnloadNow());
    IClassFactory* factory = ControlSurfaceFactory();
    ASSERT_NE(nullptr, factory);
    EXPECT_EQ(S_FALSE, CakewalkLibrary().canUnloadNow()) << "a class object in use";

    IUnknown* first = nullptr;
    IUnknown* second = nullptr;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, kIidControlSurface, reinterpret_cast<void**>(&first)));
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&second)));
    // From here on only the two surfaces keep the library in use, and the answer changes to S_OK
    // when the second one goes, not the first.
    factory->Release();
    EXPECT_EQ(S_FALSE, CakewalkLibrary().canUnloadNow()) << "two surfaces alive";
    first->Release();
    EXPECT_EQ(S_FALSE, CakewalkLibrary().canUnloadNow()) << "one surface alive";
    second->Release();
    EXPECT_EQ(S_OK, CakewalkLibrary().canUnloadNow());
}

TEST_F(ClassObjectTest, LockServerKeepsTheLibraryLoaded)
{
    IClassFactory* factory = ControlSurfaceFactory();
    ASSERT_NE(nullptr, factory);
    EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    // The factory is gone after this, so the S_FALSE below comes from the lock alone.
    factory->Release();
    EXPECT_EQ(S_FALSE, CakewalkLibrary().canUnloadNow());

    factory = ControlSurfaceFactory();
    ASSERT_NE(nullptr, factory);
    // The lock belongs to the library and not to one factory object, so a second factory can undo
    // it. It must be undone, or the library would count as in use from here on.
    EXPECT_EQ(S_OK, factory->LockServer(FALSE));
    factory->Release();
    EXPECT_EQ(S_OK, CakewalkLibrary().canUnloadNow());
}

}  // namespace
