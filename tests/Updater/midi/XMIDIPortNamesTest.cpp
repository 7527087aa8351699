// Reading the names of the system's MIDI ports.

#include "SimulatedMidiTest.h"
#include "XMIDIExceptions.h"
#include "XMIDIPortNames.h"

#include <cstring>

using namespace winmm_sim;

namespace {

// Checks how GetInPortName and GetOutPortName fill the caller's buffer and how each reports
// failure: the input side throws, the output side returns false. SetUp registers the same three
// names in the same order for both directions, so indexes 0 to 2 are valid and 3 is the first
// invalid one.
class PortNamesTest : public SimulatedMidiTest {
protected:
    void SetUp() override
    {
        SimulatedMidiTest::SetUp();
        for (const char* name : kNames) {
            AddInputPort(name);
            AddOutputPort(name);
        }
    }

    static constexpr const char* kNames[] = {"Glidedeck", "USB Audio Device MIDI 2 Port 10",
                                             "A port name far longer than thirty-one characters"};
};

// Before C++17 the array needs this definition outside the class, because the range loop in SetUp
// binds a reference to it.
constexpr const char* PortNamesTest::kNames[];

}  // namespace

TEST_F(PortNamesTest, NamesAreCopiedAndCutToThirtyOneCharacters)
{
    // The second name has exactly 31 characters and passes whole; the third is cut to 31, which
    // leaves the last of the MAXPNAMELEN (32) bytes for the terminator.
    const char* expected[] = {"Glidedeck", "USB Audio Device MIDI 2 Port 10", "A port name far longer than thi"};
    for (UINT i = 0; i < 3; ++i) {
        char inName[MAXPNAMELEN + 8];
        std::memset(inName, 'x', sizeof inName);
        GetInPortName(i, inName);
        EXPECT_STREQ(inName, expected[i]);
        EXPECT_EQ(inName[MAXPNAMELEN], 'x') << "nothing written past 32 characters";

        char outName[MAXPNAMELEN + 8];
        std::memset(outName, 'x', sizeof outName);
        EXPECT_TRUE(GetOutPortName(i, outName));
        EXPECT_STREQ(outName, expected[i]);
        EXPECT_EQ(outName[MAXPNAMELEN], 'x');
    }
}

TEST_F(PortNamesTest, AnInputPortThatCannotBeDescribedRaisesTheSystemsText)
{
    char name[MAXPNAMELEN] = "unchanged";
    try {
        GetInPortName(3, name);
        FAIL() << "no exception";
    } catch (const XMIDIInException& e) {
        EXPECT_STREQ(e.what(), "A device ID has been used that is out of range for your system.");
    }
    FailCall(Call::InGetDevCaps, MMSYSERR_NODRIVER);
    EXPECT_THROW(GetInPortName(0, name), XMIDIInException);
    EXPECT_STREQ(name, "unchanged");
}

TEST_F(PortNamesTest, AnOutputPortThatCannotBeDescribedIsReportedAndLeavesTheNameAlone)
{
    char name[MAXPNAMELEN] = "unchanged";
    EXPECT_FALSE(GetOutPortName(3, name));
    EXPECT_STREQ(name, "unchanged");
    FailCall(Call::OutGetDevCaps, MMSYSERR_NODRIVER);
    EXPECT_FALSE(GetOutPortName(0, name));
    EXPECT_STREQ(name, "unchanged");
    // The injected failure is used up, so the same index now succeeds and replaces the text.
    EXPECT_TRUE(GetOutPortName(0, name));
    EXPECT_STREQ(name, "Glidedeck");
}
