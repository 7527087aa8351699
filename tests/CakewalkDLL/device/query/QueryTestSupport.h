#pragma once
// The device's queries as the surface shows them: opened and pressed through
// the surface's zone switches, and read back from what the fake host carried
// to the surface (the position LEDs and indicators on B0 0C zz, B0 2C vv, and
// the 40-character line).
#include <string>
#include <utility>
#include <vector>

#include "../surface/DeviceSurfaceFixture.h"

namespace querytest {

using devicetest::Word;

// The active-query state's values.
enum QueryId : int { kNoQuery = 0, kTransport = 1, kLocator = 2, kChooseInsert = 3, kContainer = 4, kMeter = 5 };

// Port values of the position LEDs.
constexpr BYTE kCurrent = 0x41;
constexpr BYTE kAvailable = 0x51;
constexpr BYTE kUnavailable = 0x01;

// One indicator pair: the zone (or position) and its port value.
using devicetest::Indicator;

// The eight position LEDs of one draw, position p sent as p x 128 + value.
inline std::vector<DWORD> PositionLeds(const std::vector<BYTE>& values)
{
    std::vector<DWORD> leds;
    for (size_t p = 0; p < values.size(); ++p)
        leds.push_back(static_cast<DWORD>(p * 128 + values[p]));
    return leds;
}

// The container picker's eight position LEDs on the same bytes: the selected
// strip's position lit (41), the others dark (01).
inline std::vector<DWORD> PickerLeds(int lit)
{
    std::vector<BYTE> values(8, 0x01);
    values[lit] = 0x41;
    return PositionLeds(values);
}

class QueryTest : public devicetest::DeviceSurfaceTest {
protected:
    static constexpr BYTE kShiftZone = 8;
    static constexpr BYTE kQueryZone = 9;

    void HoldZoneShift() { Zone(kShiftZone, 0x40); }
    void ReleaseZoneShift() { Zone(kShiftZone, 0x00); }

    // Opens a query as the user does: zone 8's switch 0 held, the query's key.
    void Open(int query)
    {
        struct Key {
            BYTE zone, value;
        };
        const Key keys[] = {
            {0, 0}, {kQueryZone, 0x47}, {kQueryZone, 0x46}, {kShiftZone, 0x45}, {kShiftZone, 0x47}, {kQueryZone, 0x45}};
        HoldZoneShift();
        Zone(keys[query].zone, keys[query].value);
        ReleaseZoneShift();
    }
    // The position LEDs that Open sends: first the container picker's, since
    // the zone shift held with no query shown makes it light the selected
    // strip's position again (the first track here), then the query's draw,
    // the positions after the values given unavailable.
    static std::vector<DWORD> OpeningLeds(std::vector<BYTE> drawn)
    {
        drawn.resize(8, kUnavailable);
        std::vector<DWORD> leds = PickerLeds(0);
        const std::vector<DWORD> draw = PositionLeds(drawn);
        leds.insert(leds.end(), draw.begin(), draw.end());
        return leds;
    }
    // Opens a query and forgets what that sent and called.
    void OpenQuietly(int query)
    {
        Open(query);
        ASSERT_EQ(query, StateValue(19));
        host.ClearCalls();
    }
    // A position button: B0 0F p, B0 2F port value (41 pressed, 01 released).
    void PressPosition(int position, BYTE port = 0x41) { Zone(static_cast<BYTE>(position), port); }
    // Zone 9's switch 0 without the zone shift: the exit key.
    void Exit() { Zone(kQueryZone, 0x40); }

    // The indicator pairs B0 0C zz, B0 2C vv sent, in order.
    std::vector<Indicator> Indicators() { return devicetest::IndicatorsIn(host.ShortMsgs()); }
    std::vector<Indicator> IndicatorsOfZone(BYTE zone)
    {
        std::vector<Indicator> pairs;
        for (const Indicator& pair : Indicators())
            if (pair.zone == zone)
                pairs.push_back(pair);
        return pairs;
    }
    // The position LEDs sent (zones 0 to 7), as position x 128 + value.
    std::vector<DWORD> PositionLedsSent()
    {
        std::vector<DWORD> leds;
        for (const Indicator& pair : Indicators())
            if (pair.zone < 8)
                leds.push_back(static_cast<DWORD>(pair.zone * 128 + pair.port));
        return leds;
    }

    // The texts of the 40-character lines sent from position 0, each checked
    // for its frame: header, text command, position 0, 40 characters, F7.
    std::vector<std::string> Lines()
    {
        const std::vector<BYTE> header = {0xF0, 0x00, 0x01, 0x0F, 0x00, 0x11, 0x00, 0x10, 0x00};
        std::vector<std::string> lines;
        for (const std::vector<BYTE>& bytes : host.LongMsgs()) {
            if (bytes.size() != 50 || !std::equal(header.begin(), header.end(), bytes.begin()))
                continue;
            EXPECT_EQ(0xF7, bytes.back()) << "a line ends with F7";
            lines.emplace_back(bytes.begin() + 9, bytes.end() - 1);
        }
        return lines;
    }
    std::string LastLine()
    {
        const std::vector<std::string> lines = Lines();
        return lines.empty() ? std::string() : lines.back();
    }

    // The last draw: its line and its eight position LEDs, the positions
    // after the values given unavailable.
    void ExpectLastDraw(const std::string& line, std::vector<BYTE> leds)
    {
        EXPECT_EQ(line, LastLine());
        leds.resize(8, kUnavailable);
        const std::vector<DWORD> sent = PositionLedsSent();
        ASSERT_GE(sent.size(), 8u);
        EXPECT_EQ(PositionLeds(leds), std::vector<DWORD>(sent.end() - 8, sent.end()));
    }

    // Play pressed: true when the host was told to play.
    bool PlayStarts()
    {
        host.ClearCalls();
        Press(6);
        Release(6);
        return !host.CallsNamed("SetTransportFlag").empty();
    }

    // The inserts of a track: count (parameter 27) and names (parameter 26).
    void SetInserts(DWORD track, const std::vector<std::string>& names)
    {
        host.paramValues[{0, track, 27, 0}] = static_cast<float>(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            host.paramNames[{0, track, 26, static_cast<DWORD>(i)}] = names[i];
    }
    // count inserts named "Fx 1" and on.
    void SetNumberedInserts(DWORD track, int count)
    {
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i)
            names.push_back("Fx " + std::to_string(i));
        SetInserts(track, names);
    }
};

}  // namespace querytest
