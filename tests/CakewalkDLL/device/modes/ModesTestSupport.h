#pragma once
// The device surface connected to the fake host, read as the mode objects'
// outputs: the zone indicators (B0 0C zone, B0 2C port value), the
// two-character mode display, and the host commands run.
#include <objidl.h>

#include <string>
#include <vector>

#include "../../framework/state/StreamTestSupport.h"
#include "../surface/DeviceSurfaceFixture.h"

namespace modestest {

using devicetest::Word;

enum : BYTE { kShiftZone = 8, kQueryZone = 9, kBankZone = 10, kSwitchZone = 11 };

using devicetest::Indicator;

// The bytes of a mode display showing four bytes.
inline std::vector<BYTE> ModeDisplay(BYTE b1, BYTE b2, BYTE b3, BYTE b4)
{
    return {0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x12, b1, b2, b3, b4, 0xF7};
}

inline bool IsModeDisplay(const fakehost::Call& call)
{
    const std::vector<BYTE> head = {0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x12};
    return call.name == "SendLongMsg" && call.bytes.size() >= head.size()
           && std::equal(head.begin(), head.end(), call.bytes.begin());
}

class ModesTest : public devicetest::DeviceSurfaceTest {
protected:
    void HoldZoneShift() { Zone(kShiftZone, 0x40); }
    void ReleaseZoneShift() { Zone(kShiftZone, 0x00); }
    // A turn of the encoder page controller (B0 48 value).
    void Turn(BYTE value) { In(Word(0xB0, 0x48, value)); }
    // A position button: B0 0F position, B0 2F port value.
    void Position(BYTE position, BYTE port = 0x41) { Zone(position, port); }

    // The indicators sent since the calls were last cleared, in order.
    std::vector<Indicator> Indicators() { return devicetest::IndicatorsIn(host.ShortMsgs()); }
    // Those of some zones only.
    std::vector<Indicator> IndicatorsOf(std::initializer_list<BYTE> zones)
    {
        std::vector<Indicator> sent;
        for (const Indicator& i : Indicators())
            if (std::find(zones.begin(), zones.end(), i.zone) != zones.end())
                sent.push_back(i);
        return sent;
    }

    std::vector<std::vector<BYTE>> ModeDisplays()
    {
        std::vector<std::vector<BYTE>> sent;
        for (const fakehost::Call& call : host.Calls())
            if (IsModeDisplay(call))
                sent.push_back(call.bytes);
        return sent;
    }

    // Loads a saved state block of these pairs through the surface's
    // IPersistStream, as the host does.
    HRESULT LoadStates(const streamtest::Pairs& pairs)
    {
        IPersistStream* persist = nullptr;
        EXPECT_EQ(S_OK, surface->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)));
        if (!persist)
            return E_NOINTERFACE;
        streamtest::MemoryStream stream(streamtest::Block(pairs));
        const HRESULT hr = persist->Load(stream.get());
        persist->Release();
        return hr;
    }
};

}  // namespace modestest
