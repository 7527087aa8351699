// The device benchmark has the fake host count each path's calls in place
// of recording them. A few rounds of every path (tests/support/device_paths)
// on a surface whose host records, and again on a new surface whose host
// counts, must make each of the path's calls as often.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DevicePaths.h"
#include "DeviceSurfaceFixture.h"

namespace {

const int kRounds = 4;

// One line per expected call of every path: its name and how often the
// rounds made it.
void RunEveryPath(bool counting, std::vector<std::string>* made)
{
    devicetest::RestartProcessState();
    CManualClock clock;  // before the surface, so its timer runs on it
    fakehost::FakeHost host;
    host.AddStrips(0, 20);
    host.AddStrips(4, 4);
    host.AddStrips(5, 1);
    devicepaths::SetUpHost(host);
    IControlSurface* surface = nullptr;
    ASSERT_EQ(S_OK, devicetest::NewSurface(&surface));
    ASSERT_EQ(S_OK, surface->Connect(&host, nullptr));
    devicepaths::HostDrive drive(surface, host, clock);
    drive.AnswerRequests();
    // The refreshes that follow the connection show what it set up.
    surface->RefreshSurface(1, 0);
    surface->RefreshSurface(1, 0);
    drive.AnswerRequests();

    std::vector<devicepaths::Path> paths = devicepaths::InputPaths();
    paths.insert(paths.end(), devicepaths::RefreshPaths().begin(), devicepaths::RefreshPaths().end());
    for (const devicepaths::Path& path : paths) {
        if (counting)
            drive.CountCallsOf(path);
        host.ClearCalls();
        for (int round = 0; round < kRounds; ++round)
            drive.Round(path, round);
        for (const devicepaths::ExpectedCall& expected : path.expected) {
            const std::string what = std::string(path.name) + ": " + expected.name;
            EXPECT_TRUE(drive.Holds(expected, kRounds)) << what << (counting ? ", counted" : ", recorded");
            made->push_back(what + " made " + std::to_string(drive.Made(expected)));
        }
    }
    surface->Disconnect();
    surface->Release();
    EXPECT_EQ(0, host.TotalOutstandingRefs());
}

TEST(DevicePathCountingTest, CountingMakesTheCountsOfTheRecord)
{
    std::vector<std::string> recorded, counted;
    RunEveryPath(false, &recorded);
    RunEveryPath(true, &counted);
    EXPECT_EQ(recorded, counted);
}

}  // namespace
