// The MIDI port library on the system's own winmm, which here has no MIDI
// devices: failures carry the system's text.

#include "XMIDIExceptions.h"
#include "XMIDIInDevice.h"
#include "XMIDIOutDevice.h"
#include "XMIDIPortNames.h"

#include <gtest/gtest.h>

namespace {

// The one text expected for port 0 from opening either kind of port and from the input name
// lookup.
const char kNoSuchDevice[] = "A device ID has been used that is out of range for your system.";

class SystemWinmmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests use port 0 as a port that does not exist, so a single real device of either
        // kind would break them. Skipping in SetUp keeps the test body from running.
        if (midiInGetNumDevs() != 0 || midiOutGetNumDevs() != 0) {
            GTEST_SKIP() << "this system has MIDI devices";
        }
    }
};

}  // namespace

TEST_F(SystemWinmmTest, OpeningAnInputPortRaisesTheSystemsText)
{
    XMIDIInDevice device(0, nullptr);
    try {
        device.Open(0);
        // Reached only if Open returns normally; FAIL then records the failure and leaves the
        // test.
        FAIL() << "no exception";
    } catch (const XMIDIInException& e) {
        EXPECT_STREQ(e.what(), kNoSuchDevice);
    }
    EXPECT_EQ(device.GetState(), XMIDIInDevice::kClosed);
    // On a port that never opened, starting is a silent no-op: it neither throws nor changes the
    // state.
    device.StartRecording();
    EXPECT_EQ(device.GetState(), XMIDIInDevice::kClosed);
}

TEST_F(SystemWinmmTest, OpeningAnOutputPortRaisesTheSystemsText)
{
    XMIDIOutDevice device(0);
    try {
        device.Open(0);
        FAIL() << "no exception";
    } catch (const XMIDIOutException& e) {
        EXPECT_STREQ(e.what(), kNoSuchDevice);
    }
    EXPECT_FALSE(device.IsOpen());
    // Sending differs from opening: on a closed port it reports through its return value and
    // throws nothing.
    EXPECT_EQ(device.SendShortMessage(0x90, 0x3C, 0x40), XMIDIOutDevice::kSendFailed);
}

TEST_F(SystemWinmmTest, PortNamesOfMissingPorts)
{
    // Filled beforehand, so that the last check can tell an untouched buffer from one that was
    // cleared.
    char name[MAXPNAMELEN] = "unchanged";
    try {
        GetInPortName(0, name);
        FAIL() << "no exception";
    } catch (const XMIDIInException& e) {
        EXPECT_STREQ(e.what(), kNoSuchDevice);
    }
    // The two lookups fail differently: the input one throws, the output one returns false and
    // leaves the buffer alone.
    EXPECT_FALSE(GetOutPortName(0, name));
    EXPECT_STREQ(name, "unchanged");
}

TEST_F(SystemWinmmTest, ExceptionsCarryTheSystemsTextForEachCode)
{
    struct Case {
        MMRESULT code;
        const char* text;
    };
    const Case cases[] = {
        {MMSYSERR_ALLOCATED, "The specified device is already in use. Wait until it is free, and then try again."},
        {MIDIERR_STILLPLAYING,
         "Cannot perform this operation while media data is still playing. Reset the device, or wait until the "
         "data is finished playing."},
        {MIDIERR_NOTREADY,
         "The port is transmitting data to the device. Wait until the data has been transmitted, and then try "
         "again."},
    };
    // The exceptions are built straight from a code, so no device is needed to see the text, and
    // both classes must give the same one.
    for (const Case& c : cases) {
        EXPECT_STREQ(XMIDIInException(c.code).what(), c.text);
        EXPECT_STREQ(XMIDIOutException(c.code).what(), c.text);
    }
}
