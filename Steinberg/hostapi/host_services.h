#pragma once
// Host objects the detector reaches through the host's context: the host
// service, the MIDI port list and its ports, the remote-device manager and the
// port connection of a device instance. Called by slot; slots 0 to 2 are
// FUnknown's. Slots the detector never calls keep their place, named by slot,
// with three pointer-sized words as arguments (see HostWord).

#include "../pluginbase/funknown.h"
#include "hw_remote_types.h"

namespace Steinberg {

class IHWHostService : public FUnknown {
public:
  // Slot 3. The host object with identifier `iid`, with a reference the caller
  // releases; null and a failure code when there is none.
  virtual tresult PLUGIN_API GetHostInterface(const TUID interfaceId, void** obj) = 0;

  static constexpr FUID iid{0xEEC89683, 0x80DB4336, 0x9177273E, 0x138A763B};

protected:
  ~IHWHostService() = default;
};

class IHWMidiPort : public FUnknown {
public:
  virtual HostWord PLUGIN_API PortOperation3(HostWord a, HostWord b, HostWord c) = 0;
  // Slots 4 and 5: true when the port is of the named kind; the detector asks
  // slot 4 for "midi" and slot 5 for "system".
  virtual bool PLUGIN_API IsKind(const char* kind) = 0;
  virtual bool PLUGIN_API IsFamily(const char* family) = 0;
  // Slot 6. True for the port that serves as the input of a pair.
  virtual bool PLUGIN_API IsInput() = 0;
  // Slot 7.
  virtual const char* PLUGIN_API GetName() = 0;

protected:
  ~IHWMidiPort() = default;
};

class IHWMidiPortList : public FUnknown {
public:
  // Slot 3.
  virtual int32 PLUGIN_API CountPorts() = 0;
  // Slot 4. The port at `index`, or null; ports are not released by the caller.
  virtual IHWMidiPort* PLUGIN_API GetPort(int32 index) = 0;

  static constexpr FUID iid{0xB6C29A8E, 0x5476493E, 0xA8E99F1C, 0xB51AB756};

protected:
  ~IHWMidiPortList() = default;
};

class IHWRemoteManager : public FUnknown {
public:
  virtual HostWord PLUGIN_API ManagerOperation3(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API ManagerOperation4(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API ManagerOperation5(HostWord a, HostWord b, HostWord c) = 0;
  // Slot 6. The existing instance named `name`, or null; `reserved` is 0.
  virtual FUnknown* PLUGIN_API FindInstance(const char* name, int32 reserved) = 0;
  // Slot 7. Creates an instance of class `cid`; the detector passes -1 and true.
  virtual FUnknown* PLUGIN_API CreateInstance(const TUID cid, int32 index, bool enable) = 0;
  virtual HostWord PLUGIN_API ManagerOperation8(HostWord a, HostWord b, HostWord c) = 0;
  // Slot 9.
  virtual HostWord PLUGIN_API RemoveInstance(FUnknown* instance) = 0;

  static constexpr FUID iid{0xA2370BD2, 0xDF0D4030, 0x90A65AA5, 0x7A3F3172};

protected:
  ~IHWRemoteManager() = default;
};

class IHWPortConnection : public FUnknown {
public:
  // Slot 3.
  virtual HostWord PLUGIN_API Connect(IHWMidiPort* port) = 0;
  // Slot 4.
  virtual bool PLUGIN_API IsConnected(IHWMidiPort* port) = 0;

  static constexpr FUID iid{0x52F474D9, 0xA7284CA5, 0xA9CC0C30, 0x7B17127A};

protected:
  ~IHWPortConnection() = default;
};

}  // namespace Steinberg
