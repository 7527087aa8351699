// The current device surface after surfaces come and go: each surface built
// after others were destroyed, also one at the address of a destroyed one,
// is current and reached by the glue, and once it is destroyed too none is.
#include <vector>

#include "DeviceSurfaceFixture.h"
#include "glue/UserButtonSettings.h"
#include "surface/CurrentDeviceSurface.h"
#include "surface/GDSurface.h"

using namespace devicetest;

TEST_F(DeviceSurfaceTest, EachSurfaceBuiltAfterOthersWereDestroyedIsCurrentAndReached)
{
    const DWORD kCommands[] = {41, 152, 173, 42, 35};
    for (DWORD command : kCommands) {
        SCOPED_TRACE(command);
        IControlSurface* built = nullptr;
        ASSERT_EQ(S_OK, NewSurface(&built));
        ASSERT_EQ(S_OK, built->Connect(&host, reinterpret_cast<HWND>(0x1234)));
        CGDSurface* device = static_cast<CGDSurface*>(static_cast<CControlSurface*>(built)->GetSurfaceImp());
        EXPECT_EQ(device, GetDeviceSurface());
        {
            CDeviceSurfaceLease lease;
            EXPECT_EQ(device, lease.Get());
        }
        SetUserCommand(command);
        EXPECT_EQ(command, GetUserCommand()) << "the glue reaches the surface";
        built->Disconnect();
        built->Release();
        EXPECT_EQ(nullptr, GetDeviceSurface());
    }
}

// The same through the list itself, with surfaces at fixed addresses, so
// that a surface is built again where a destroyed one stood.
TEST(CurrentDeviceSurfaceTest, ASurfaceBuiltWhereADestroyedOneStoodIsCurrent)
{
    alignas(16) static unsigned char places[2][16];
    CGDSurface* const kept = reinterpret_cast<CGDSurface*>(places[0]);
    CGDSurface* const again = reinterpret_cast<CGDSurface*>(places[1]);
    SetDeviceSurface(kept);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        SetDeviceSurface(again);
        EXPECT_EQ(again, GetDeviceSurface());
        {
            CDeviceSurfaceLease lease;
            EXPECT_EQ(again, lease.Get());
        }
        ForgetDeviceSurface(again);
        EXPECT_EQ(kept, GetDeviceSurface()) << "the one built before is current again";
    }
    ForgetDeviceSurface(kept);
    EXPECT_EQ(nullptr, GetDeviceSurface());
}
