// Our identifier constants against the bytes the host uses.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "hostapi/host_services.h"
#include "hostapi/idetector.h"
#include "hostapi/ihwremote.h"
#include "identifiers.h"
#include "pluginbase/ipluginfactory.h"
#include "win/glidedeck_identifiers.h"

namespace {

using fake_steinberg::bytesAt;
using fake_steinberg::bytesOf;
using Steinberg::FUID;

// Windows' own IID_IUnknown is the outside reference here. The table test further down compares
// our constants with the fake host's, where a mistake made on both sides would pass.
TEST(SteinbergIdentifiers, FUnknownHasTheBytesOfIIDIUnknown) {
  EXPECT_EQ(bytesAt(Steinberg::FUnknown::iid.toTUID()), bytesOf(IID_IUnknown));
  EXPECT_EQ(bytesOf(fake_steinberg::kFUnknownIid), bytesOf(IID_IUnknown));
}

// The first group, 4D8CDC09, becomes 09 DC 8C 4D in memory, while B5CA and the last six bytes keep
// their printed order. Both our constant and the fake host's are held against these literals.
TEST(SteinbergIdentifiers, RemoteDeviceClassHasItsPrintedBytes) {
  // {4D8CDC09-DA61-11D8-B5CA-000A959B31C6}: the first three groups little-endian.
  const fake_steinberg::IdentifierBytes expected = {0x09, 0xDC, 0x8C, 0x4D, 0x61, 0xDA, 0xD8, 0x11,
                                                    0xB5, 0xCA, 0x00, 0x0A, 0x95, 0x9B, 0x31, 0xC6};
  EXPECT_EQ(bytesAt(Steinberg::kHWRemoteGlidedeckCid.toTUID()), expected);
  EXPECT_EQ(bytesOf(fake_steinberg::kGlidedeckRemoteCid), expected);
}

TEST(SteinbergIdentifiers, EveryIdentifierBuiltFromFourWordsMatchesTheHostsBytes) {
  struct Case {
    const char* label;
    const FUID& ours;
    GUID host;
  };
  const Case cases[] = {
      {"FUnknown", Steinberg::FUnknown::iid, fake_steinberg::kFUnknownIid},
      {"IPluginBase", Steinberg::IPluginBase::iid, fake_steinberg::kIPluginBaseIid},
      {"IPluginFactory", Steinberg::IPluginFactory::iid, fake_steinberg::kIPluginFactoryIid},
      {"IPluginFactory2", Steinberg::IPluginFactory2::iid, fake_steinberg::kIPluginFactory2Iid},
      {"IHWRemote", Steinberg::IHWRemote::iid, fake_steinberg::kIHWRemoteIid},
      {"IDetector", Steinberg::IDetector::iid, fake_steinberg::kIDetectorIid},
      {"host service", Steinberg::IHWHostService::iid, fake_steinberg::kHostServiceIid},
      {"MIDI port list", Steinberg::IHWMidiPortList::iid, fake_steinberg::kMidiPortListIid},
      {"remote-device manager", Steinberg::IHWRemoteManager::iid,
       fake_steinberg::kRemoteManagerIid},
      {"port connection", Steinberg::IHWPortConnection::iid, fake_steinberg::kPortConnectionIid},
      {"remote-device class", Steinberg::kHWRemoteGlidedeckCid,
       fake_steinberg::kGlidedeckRemoteCid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The bytes must agree as they lie in memory. equals then reads the host's GUID through a char
    // pointer, as it would read an identifier passed in a call.
    EXPECT_EQ(bytesAt(c.ours.toTUID()), bytesOf(c.host));
    EXPECT_TRUE(c.ours.equals(reinterpret_cast<const char*>(&c.host)));
  }
}

// A class identifier shared with another class or interface would leave a caller unable to tell
// which is meant, so the detector's is compared with each listed one.
TEST(SteinbergIdentifiers, DetectorClassIsItsOwn) {
  const FUID* others[] = {&Steinberg::kHWRemoteGlidedeckCid, &Steinberg::FUnknown::iid,
                          &Steinberg::IPluginBase::iid,      &Steinberg::IHWRemote::iid,
                          &Steinberg::IDetector::iid,        &Steinberg::IHWHostService::iid};
  for (const FUID* other : others) {
    EXPECT_NE(Steinberg::kHWRemoteRE224DetectCid, *other);
  }
}

TEST(SteinbergIdentifiers, ComparisonLooksAtAllSixteenBytesAndRefusesNull) {
  const FUID id{0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};
  EXPECT_FALSE(id.equals(nullptr));
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    char bytes[16];
    // A fresh copy each round keeps the difference to one bit of byte i. The equal comparison
    // before the flip shows that the flip alone causes the refusal.
    std::memcpy(bytes, id.toTUID(), 16);
    EXPECT_TRUE(id.equals(bytes));
    bytes[i] = static_cast<char>(bytes[i] ^ 0x01);
    EXPECT_FALSE(id.equals(bytes));
  }
}

}  // namespace
