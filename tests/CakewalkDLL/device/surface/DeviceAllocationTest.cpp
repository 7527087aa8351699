// The real device's busy paths allocate nothing once it is connected
// (tests/support/device_paths): fader moves, encoder detents and button
// presses with the timer's ticks and the host's answers to the refresh
// requests they bring, and the host's refreshes, steady or with every value
// of the strip changed. Every heap allocation of every thread is counted
// (tests/support/heap_count); what the fake host and the manual clock
// allocate for their own records is theirs and left out. Each path also
// makes the host calls it stands for.
#include <optional>
#include <vector>

#include "DeviceSurfaceFixture.h"
#include "DevicePaths.h"
#include "HeapCount.h"

using namespace devicetest;

namespace {

const int kRounds = 30;

class DeviceAllocationTest : public DeviceSurfaceTest {
protected:
    void SetUp() override
    {
        DeviceSurfaceTest::SetUp();
        devicepaths::SetUpHost(host);
        ConnectQuietly();
        drive.emplace(surface, host, clock);
        drive->AnswerRequests();
        host.ClearCalls();
    }

    // Runs the paths from where the one before left the surface, each
    // counted on its own, and checks what each made the host do.
    void ExpectNoAllocation(const std::vector<devicepaths::Path>& paths)
    {
        for (const devicepaths::Path& path : paths) {
            SCOPED_TRACE(path.name);
            host.ClearCalls();
            heapcount::Counting count;
            for (int round = 0; round < kRounds; ++round)
                drive->Round(path, round);
            count.Stop();
            EXPECT_EQ(0, count.Allocations()) << count.Origins();
            for (const devicepaths::ExpectedCall& expected : path.expected)
                EXPECT_TRUE(drive->Holds(expected, kRounds))
                    << expected.name << " made " << drive->Made(expected) << " times in " << kRounds << " rounds";
        }
    }

    std::optional<devicepaths::HostDrive> drive;
};

}  // namespace

TEST_F(DeviceAllocationTest, SurfaceInputAllocatesNothing) { ExpectNoAllocation(devicepaths::InputPaths()); }

TEST_F(DeviceAllocationTest, HostRefreshesAllocateNothing)
{
    // The refreshes that follow the connection show what it set up.
    Refresh();
    Refresh();
    drive->AnswerRequests();
    ExpectNoAllocation(devicepaths::RefreshPaths());
}
