// The host's bank-range mapping, answered from the surface's container and
// bank-offset states of group 0.
#include <memory>

#include "state/StateMgr.h"
#include "state/StateShifter.h"
#include "SurfaceFixture.h"

namespace {

// States 1 to 7: the container, then bank offset and selected strip of the
// tracks, buses and mains.
class ParamMappingTest : public SurfaceFixture {
protected:
    void SetUp() override
    {
        SurfaceFixture::SetUp();
        // Ids start at 1 and the vector at 0, so state id sits at index id - 1, which Set and Get
        // rely on.
        for (DWORD id = 1; id <= 7; ++id) {
            states.emplace_back(new CStateShifter(impl, id, 0));
            states.back()->SetMax(100);
        }
        ISurfaceParamMapping* raw = nullptr;
        // The query adds a reference to the surface, which TearDown gives back.
        ASSERT_EQ(S_OK, surface->QueryInterface(IID_ISurfaceParamMapping, reinterpret_cast<void**>(&raw)));
        mapping = raw;
    }
    void TearDown() override
    {
        // The mapping reference and the shifters, which were built on impl, have to go before the
        // fixture tears down the surface.
        mapping->Release();
        states.clear();
        SurfaceFixture::TearDown();
    }
    // Takes effect at once, unlike the changes SetBankRange requests, which wait for a flush.
    void Set(DWORD id, int value) { states[id - 1]->SetValue(value); }
    int Get(DWORD id) { return states[id - 1]->GetValue(); }

    std::vector<std::unique_ptr<CStateShifter>> states;
    ISurfaceParamMapping* mapping = nullptr;
};

}  // namespace

TEST_F(ParamMappingTest, StateAccessorsFollowTheContainer)
{
    Set(2, 8);
    Set(3, 9);
    Set(4, 16);
    Set(5, 17);
    Set(6, 0);
    Set(7, 1);
    struct Case {
        int container;
        DWORD stripType;
        int offset;
        int selected;
    };
    // The container picks the pair of states that is read: 0 reads 2 and 3, 1 reads 4 and 5, 2
    // reads 6 and 7. For 3 there is no pair, so offset and selection are -1; the strip type is 0
    // as for tracks, so it cannot tell the two apart.
    const Case cases[] = {{0, 0, 8, 9}, {1, 4, 16, 17}, {2, 5, 0, 1}, {3, 0, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("container " + std::to_string(c.container));
        Set(1, c.container);
        EXPECT_EQ(c.stripType, impl->GetHostStripType(0));
        EXPECT_EQ(c.offset, impl->GetBankOffset(0));
        EXPECT_EQ(c.selected, impl->GetSelectedStrip(0));
    }
    // Another group has no states at all.
    EXPECT_EQ(0u, impl->GetHostStripType(1));
    EXPECT_EQ(-1, impl->GetBankOffset(1));
}

TEST_F(ParamMappingTest, BankRangeCountAndRange)
{
    DWORD count = 9;
    for (int container : {0, 1, 2}) {
        Set(1, container);
        ASSERT_EQ(S_OK, mapping->GetBankRangeCount(&count));
        // The mains have no bank range, so container 2 reports none, while tracks and buses report
        // one each.
        EXPECT_EQ(container == 2 ? 0u : 1u, count);
    }
    Set(1, 1);
    Set(4, 24);
    DWORD first = 0, last = 0, type = 0;
    ASSERT_EQ(S_OK, mapping->GetBankRange(0, &first, &last, &type));
    EXPECT_EQ(24u, first);
    // First and last are both the bank offset itself, here state 4 with 24 because the container
    // is the buses.
    EXPECT_EQ(24u, last);
    EXPECT_EQ(4u, type);

    // Index 1 lies past the single range, and the 77s show that a failed call leaves the outputs
    // as they were.
    first = last = type = 77;
    EXPECT_EQ(E_FAIL, mapping->GetBankRange(1, &first, &last, &type));
    EXPECT_EQ(77u, first);
    EXPECT_EQ(77u, last);
    EXPECT_EQ(77u, type);
}

TEST_F(ParamMappingTest, SetBankRangeRequestsContainerAndOffsetChanges)
{
    ASSERT_EQ(S_OK, ConnectToHost());
    struct Case {
        const char* name;
        int container, trackOffset, busOffset;
        DWORD first, stripType;
        int expectContainer, expectTrackOffset, expectBusOffset;
    };
    // Only the target's own offset changes. In "buses from tracks", first 16 with type 4 moves the
    // container from 0 to 1 and the bus offset from 0 to 16, while the track offset keeps its 8.
    const Case cases[] = {
        {"same range: nothing", 0, 8, 0, 8, 0, 0, 8, 0}, {"buses from tracks", 0, 8, 0, 16, 4, 1, 8, 16},
        {"tracks from buses", 1, 0, 16, 8, 0, 0, 8, 16}, {"buses, offset only", 1, 0, 16, 24, 4, 1, 0, 24},
        {"mains are ignored", 0, 8, 0, 0, 5, 0, 8, 0},   {"unknown type ignored", 0, 8, 0, 3, 9, 0, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(1, c.container);
        Set(2, c.trackOffset);
        Set(4, c.busOffset);
        // Ignored strip types return S_OK too, so the caller cannot tell from the result whether
        // anything was requested.
        ASSERT_EQ(S_OK, mapping->SetBankRange(c.first, c.stripType));
        // Requests wait for the next flush.
        EXPECT_EQ(c.container, Get(1));
        impl->GetStateMgr()->FlushStates();
        EXPECT_EQ(c.expectContainer, Get(1));
        EXPECT_EQ(c.expectTrackOffset, Get(2));
        EXPECT_EQ(c.expectBusOffset, Get(4));
    }
}

TEST_F(ParamMappingTest, SetBankRangeNeedsTheSurfaceFocusInterface)
{
    // Both an unconnected surface and a connected one whose host lacks the focus interface refuse
    // the call.
    EXPECT_EQ(E_UNEXPECTED, mapping->SetBankRange(8, 0));
    host.SetAbsent(fakehost::SurfaceFocus);
    ASSERT_EQ(S_OK, ConnectToHost());
    EXPECT_EQ(E_UNEXPECTED, mapping->SetBankRange(8, 0));
}

TEST_F(ParamMappingTest, RemainingMappingMethods)
{
    // Starts at 5 so that the 0 below proves the value was written.
    DWORD value = 5;
    EXPECT_EQ(S_OK, mapping->GetMappingValue(&value));
    EXPECT_EQ(0u, value);
    EXPECT_EQ(E_POINTER, mapping->GetMappingValue(nullptr));
    EXPECT_EQ(E_NOTIMPL, mapping->UnsupportedMapping());
    EXPECT_EQ(S_OK, mapping->IgnoredMapping());
    EXPECT_EQ(E_POINTER, mapping->GetBankRangeCount(nullptr));
    EXPECT_EQ(E_POINTER, mapping->GetBankRange(0, nullptr, nullptr, nullptr));
}
