#pragma once
// A control surface created as the host creates it, with a fake host and the
// test device; the fixture checks at the end that no host reference leaked.
#include <gtest/gtest.h>

#include "FakeHost.h"
#include "surface/ControlSurface.h"
#include "TestDevice.h"

class SurfaceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestDeviceState().Reset();
        ASSERT_EQ(S_OK, NewSurface(&surface));
        impl = static_cast<CControlSurface*>(surface);
    }

    void TearDown() override
    {
        if (surface)
            surface->Release();
        surface = nullptr;
        EXPECT_EQ(0, host.TotalOutstandingRefs()) << "a host reference was not given back";
        EXPECT_TRUE(host.UnexpectedSlots().empty()) << "a host slot the host does not define was called";
    }

    // Creates a surface as the host's class factory does.
    static HRESULT NewSurface(IControlSurface** out)
    {
        return com::CreateInstance<CControlSurface>(nullptr, IID_IControlSurface, reinterpret_cast<void**>(out));
    }

    HRESULT ConnectToHost() { return surface->Connect(&host, reinterpret_cast<HWND>(0x1234)); }

    fakehost::FakeHost host;
    IControlSurface* surface = nullptr;
    CControlSurface* impl = nullptr;
};
