// Bank positions through the surface's IPersistStream: a save and a load
// into a freshly connected surface restore the container, the bank offsets
// and the selections exactly, and keep them through the flushes that follow;
// where the host has fewer strips, the re-application clamps them.
#include "state/StreamTestSupport.h"
#include "mixer/SonarContainerBankShifter.h"
#include "MixerTestSupport.h"
#include "state/StateMgr.h"
#include "state/StateShifter.h"

using namespace mixertest;
using namespace streamtest;

namespace {

// The container and bank states of group 0 as the device declares them:
// the container (1), each container's bank offset (bank of 1) and selected
// strip (bank of 8), and the selected insert.
struct BankStates {
    explicit BankStates(CControlSurface* surface)
    {
        container = std::make_unique<CStateShifter>(surface, 1, 0);
        container->SetMax(2);
        const std::pair<WORD, DWORD> shifters[] = {{2, 1}, {3, 8}, {4, 1}, {5, 8}, {6, 1}, {7, 8}, {9, 8}};
        for (const auto& shifter : shifters)
            banks.push_back(std::make_unique<CSonarContainerBankShifter>(
                surface, shifter.first, shifter.second, 0, 0, CSonarContainerBankShifter::kSameGroup, FALSE));
    }

    // The values of states 1 to 7 and 9.
    std::vector<int> Values() const
    {
        std::vector<int> values{container->GetValue()};
        for (const auto& bank : banks)
            values.push_back(bank->GetValue());
        return values;
    }

    std::unique_ptr<CStateShifter> container;
    std::vector<std::unique_ptr<CSonarContainerBankShifter>> banks;
};

void AddStrips(fakehost::FakeHost& host, DWORD tracks, DWORD buses)
{
    host.AddStrips(kTracks, tracks);
    host.AddStrips(kBuses, buses);
    host.AddStrips(kMains, 1);
    for (DWORD bus = 0; bus < buses; ++bus)
        host.paramValues[{kBuses, bus, 27, 0}] = 4.0f;
}

class BankPersistTest : public MixerFixture {
protected:
    // A second surface, connected to a host of its own, with the same states.
    struct OtherSurface {
        explicit OtherSurface(DWORD tracks, DWORD buses)
        {
            AddStrips(host, tracks, buses);
            com::CreateInstance<CControlSurface>(nullptr, IID_IControlSurface, reinterpret_cast<void**>(&surface));
            impl = static_cast<CControlSurface*>(surface);
            EXPECT_EQ(S_OK, surface->Connect(&host, nullptr));
            states = std::make_unique<BankStates>(impl);
            impl->GetStateMgr()->FlushStates();
        }
        ~OtherSurface()
        {
            states.reset();
            surface->Disconnect();
            surface->Release();
            EXPECT_EQ(0, host.TotalOutstandingRefs());
        }

        HRESULT Load(MemoryStream& stream)
        {
            IPersistStream* persist = nullptr;
            surface->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
            stream.Rewind();
            const HRESULT hr = persist->Load(stream.get());
            persist->Release();
            return hr;
        }

        fakehost::FakeHost host;
        IControlSurface* surface = nullptr;
        CControlSurface* impl = nullptr;
        std::unique_ptr<BankStates> states;
    };

    // Saves this surface's states: on buses, every container's offset and
    // selection away from 0.
    void SaveBankPositions(MemoryStream& stream)
    {
        AddStrips(host, 10, 6);
        BankStates states(impl);
        states.container->SetValue(1);
        impl->GetStateMgr()->FlushStates();
        const int values[] = {6, 8, 2, 3, 0, 0, 2};
        for (size_t i = 0; i < std::size(values); ++i)
            states.banks[i]->SetValue(values[i]);
        ASSERT_EQ(kSaved, states.Values());
        IPersistStream* persist = nullptr;
        ASSERT_EQ(S_OK, surface->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)));
        EXPECT_EQ(S_OK, persist->Save(stream.get(), TRUE));
        persist->Release();
    }

    const std::vector<int> kSaved = {1, 6, 8, 2, 3, 0, 0, 2};
};

}  // namespace

TEST_F(BankPersistTest, LoadRestoresBankOffsetsAndSelections)
{
    MemoryStream stream;
    SaveBankPositions(stream);

    OtherSurface other(10, 6);
    EXPECT_EQ(S_OK, other.Load(stream));
    EXPECT_EQ(kSaved, other.states->Values());
    other.surface->RefreshSurface(0, 0);  // applies what the load recorded
    EXPECT_EQ(kSaved, other.states->Values()) << "the flush after the load keeps the loaded positions";
    other.surface->MidiInShortMsg(Short(0xB0, 0x7E, 0));  // and so does the flush after MIDI input
    other.surface->RefreshSurface(4, 0);
    EXPECT_EQ(kSaved, other.states->Values());
}

TEST_F(BankPersistTest, LoadIntoAHostWithFewerStripsClampsAtTheNextFlush)
{
    MemoryStream stream;
    SaveBankPositions(stream);

    OtherSurface other(5, 2);
    EXPECT_EQ(S_OK, other.Load(stream));
    EXPECT_EQ(kSaved, other.states->Values()) << "stored as loaded";
    other.surface->RefreshSurface(0, 0);
    // Five tracks: offset and selection 4; two buses: offset 1, selection 1;
    // the selected bus 1 has four inserts, so insert 2 stays.
    EXPECT_EQ((std::vector<int>{1, 4, 4, 1, 1, 0, 0, 2}), other.states->Values());
}
