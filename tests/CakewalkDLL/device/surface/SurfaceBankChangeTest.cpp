// Bank changes that reach the surface's states through the state manager
// (the host's SetBankRange, the device's own move after the host's WAI
// position) take effect at the next flush even when the bank shifters
// re-apply their values in the same refresh: on every second refresh, and on
// a container change. Each case runs at both parities of the shifters'
// refresh count.
#include <string>

#include "DeviceSurfaceFixture.h"
#include "mixer/SonarContainerBankShifter.h"

using namespace devicetest;

namespace {

// A refresh of every kind: the mixer, the transport and the strip counts,
// which is the kind the bank shifters take.
constexpr DWORD kWholeRefresh = 1 | 2 | 4;
constexpr DWORD kTrackOffset = 2, kBusOffset = 4, kContainer = 1;

class SurfaceBankChangeTest : public DeviceSurfaceTest {
protected:
    void SetUp() override
    {
        DeviceSurfaceTest::SetUp();
        ConnectQuietly();
    }

    // Whole refreshes until the next one is one whose count has the parity
    // (0: even, the one on which the current offset re-applies itself).
    void ToParity(int parity)
    {
        auto* offset = dynamic_cast<CSonarContainerBankShifter*>(State(kTrackOffset));
        ASSERT_NE(nullptr, offset);
        while (offset->GetRefreshCount() % 2 != parity)
            Refresh(kWholeRefresh);
    }

    void HostMovesBank(DWORD first, DWORD stripType)
    {
        ISurfaceParamMapping* mapping = nullptr;
        ASSERT_EQ(S_OK, surface->QueryInterface(IID_ISurfaceParamMapping, reinterpret_cast<void**>(&mapping)));
        EXPECT_EQ(S_OK, mapping->SetBankRange(first, stripType));
        mapping->Release();
    }

    std::string StatusText()
    {
        char text[64] = {};
        DWORD length = sizeof(text);
        EXPECT_EQ(S_OK, surface->GetStatusText(text, &length));
        return text;
    }

    // The tracks, from track 0, and the host's WAI position there too.
    void ShowFirstTrack()
    {
        State(kContainer)->SetValue(0);
        State(kTrackOffset)->SetValue(0);
        State(kBusOffset)->SetValue(0);
        SetWai(0.0f);
        Refresh(kWholeRefresh);
        Refresh(kWholeRefresh);
        ASSERT_EQ(0u, SelectedTrack());
        ASSERT_EQ(0u, SelectedStripType());
    }

    // Runs a case from the first track at each parity of the refresh count.
    template <class Case>
    void AtEachParity(Case runCase)
    {
        for (int parity : {0, 1}) {
            SCOPED_TRACE(parity == 0 ? "even refresh count" : "odd refresh count");
            ShowFirstTrack();
            ToParity(parity);
            runCase();
        }
    }
};

}  // namespace

TEST_F(SurfaceBankChangeTest, TheHostsBankMoveSurvivesTheRefreshAfterIt)
{
    AtEachParity([this] {
        HostMovesBank(10, 0);
        Refresh(kWholeRefresh);
        EXPECT_EQ(10, StateValue(kTrackOffset));
        EXPECT_EQ("Track 11 ", StatusText());
        Refresh(kWholeRefresh);
        EXPECT_EQ(10.0f, Wai()) << "the host's WAI position follows the bank";
    });
}

TEST_F(SurfaceBankChangeTest, TheHostsWaiPositionMovesTheBankAndStays)
{
    AtEachParity([this] {
        SetWai(5.0f);
        Refresh(kWholeRefresh);
        EXPECT_EQ(5u, SelectedTrack());
        EXPECT_EQ(5, StateValue(kTrackOffset)) << "the surface follows the host";
        Refresh(kWholeRefresh);
        Refresh(kWholeRefresh);
        EXPECT_EQ(5.0f, Wai()) << "the host's own selection is not moved back";
        EXPECT_EQ(5, StateValue(kTrackOffset));
        EXPECT_EQ("Track 6 ", StatusText());
    });
}

TEST_F(SurfaceBankChangeTest, TheHostsMoveToAnotherContainerKeepsItsOffset)
{
    host.stripCounts[0] = 8;
    host.stripCounts[4] = 2;
    AtEachParity([this] {
        HostMovesBank(1, 4);
        Refresh(kWholeRefresh);
        EXPECT_EQ(1, StateValue(kContainer));
        EXPECT_EQ(1, StateValue(kBusOffset));
        EXPECT_EQ("Bus 2 ", StatusText());
    });
}
