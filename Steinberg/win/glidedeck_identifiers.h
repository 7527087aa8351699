#pragma once
// Class identifiers and fixed names of the two classes this library offers,
// and the name of the surface's MIDI ports.

#include "../pluginbase/fuid.h"

namespace Steinberg {

// The surface as a remote device; the detector also names this class when it
// asks the host for an instance.
constexpr FUID kHWRemoteGlidedeckCid{0x4D8CDC09, 0xDA6111D8, 0xB5CA000A, 0x959B31C6};

// The surface's plug-and-play detector. Our own identifier, used nowhere else.
constexpr FUID kHWRemoteRE224DetectCid{0x501F8048, 0x5A6547E8, 0x810775E3, 0x9324CE71};

constexpr const char* kGlidedeckDeviceName = "Tonevale Glidedeck";
constexpr const char* kRemoteDevicesCategory = "Remote Devices";
constexpr const char* kDeviceDetectionCategory = "Device Detection";
constexpr const char* kPlugAndPlayDetection = "Plug and Play";

// The name both MIDI ports of the surface carry.
constexpr const char* kControlPortName = "Tonevale Glidedeck Control Port";

}  // namespace Steinberg
