/*
 * Turns the presence of two named system MIDI ports into the presence of a remote-device instance
 * in the host. initialize must have stored the host service before Detect can work; Detect then
 * obtains the port list and the manager from it for one call. It scans the ports, looks the
 * instance up by name, and creates and connects it or removes it. The detector remembers neither
 * ports nor instance, so the host's own state decides each time.
 */
#include "hw_remote_re224_detect.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "glidedeck_identifiers.h"

namespace Steinberg {
namespace {

// What the host's ports are asked to be: MIDI ports of the system.
constexpr const char* kMidiPortKind = "midi";
constexpr const char* kSystemPortFamily = "system";

// Creation arguments of a remote-device instance; their meaning is the host's.
constexpr int32 kAnyInstanceIndex = -1;
constexpr bool kEnableInstance = true;

template <class Interface>
HostReference<Interface> serviceInterface(IHWHostService& service) {
  void* object = nullptr;
  tresult result = service.GetHostInterface(Interface::iid.toTUID(), &object);
  return handedOut<Interface>(result, object);
}

bool isControlPort(IHWMidiPort* port) {
  // The null test comes first because findControlPorts passes on what GetPort returns unchecked.
  if (port == nullptr || !port->IsKind(kMidiPortKind) || !port->IsFamily(kSystemPortFamily)) {
    return false;
  }
  const char* name = port->GetName();
  return name != nullptr && std::strcmp(name, kControlPortName) == 0;
}

struct ControlPorts {
  IHWMidiPort* input = nullptr;
  IHWMidiPort* output = nullptr;
  bool complete() const { return input != nullptr && output != nullptr; }
};

// A later match replaces an earlier one.
ControlPorts findControlPorts(IHWMidiPortList& ports) {
  // Both pointers start null, so a direction without a match leaves complete() false.
  ControlPorts found;
  for (int32 i = 0; i < ports.CountPorts(); ++i) {
    IHWMidiPort* port = ports.GetPort(i);
    if (isControlPort(port)) {
      (port->IsInput() ? found.input : found.output) = port;
    }
  }
  return found;
}

void connectPorts(FUnknown& instance, const ControlPorts& ports) {
  // An instance without this interface is left unconnected, and Detect still answers kResultOk.
  HostReference<IHWPortConnection> connection = queryHostInterface<IHWPortConnection>(&instance);
  if (!connection) {
    return;
  }
  for (IHWMidiPort* port : {ports.input, ports.output}) {
    // Keeps repeated detections from connecting a port twice: if only the input is connected, just
    // the output is added.
    if (!connection->IsConnected(port)) {
      connection->Connect(port);
    }
  }
}

}  // namespace

FUnknown* HWRemoteRE224Detect::create(void*) {
  HWRemoteRE224Detect* detector = new (std::nothrow) HWRemoteRE224Detect;
  // FUnknown is a base of both parts, so the conversion must name one of them or it is ambiguous.
  return detector != nullptr ? static_cast<IDetector*>(detector) : nullptr;
}

tresult PLUGIN_API HWRemoteRE224Detect::queryInterface(const TUID interfaceId, void** obj) {
  if (obj == nullptr) {
    return kInvalidArgument;
  }
  // FUnknown resolves to the IPluginBase part whichever part is asked, so callers can compare
  // identity by address.
  if (FUnknown::iid.equals(interfaceId) || IPluginBase::iid.equals(interfaceId)) {
    addRef();
    *obj = static_cast<IPluginBase*>(this);
    return kResultOk;
  }
  if (IDetector::iid.equals(interfaceId)) {
    addRef();
    *obj = static_cast<IDetector*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API HWRemoteRE224Detect::addRef() { return static_cast<uint32>(++references_); }

uint32 PLUGIN_API HWRemoteRE224Detect::release() {
  // The count is kept in a local because references_ cannot be read after the delete.
  int32 count = --references_;
  if (count == 0) {
    delete this;
    return 0;
  }
  return static_cast<uint32>(count);
}

tresult PLUGIN_API HWRemoteRE224Detect::initialize(FUnknown* context) {
  hostService_ = queryHostInterface<IHWHostService>(context);
  return hostService_ ? kResultOk : kResultFalse;
}

tresult PLUGIN_API HWRemoteRE224Detect::terminate() {
  hostService_.reset();
  return kResultOk;
}

tresult PLUGIN_API HWRemoteRE224Detect::Detect() {
  if (!hostService_) {
    return kNotInitialized;
  }
  // Declared in this order so that the manager is given back first.
  HostReference<IHWMidiPortList> ports = serviceInterface<IHWMidiPortList>(*hostService_.get());
  HostReference<IHWRemoteManager> manager = serviceInterface<IHWRemoteManager>(*hostService_.get());
  if (!ports || !manager) {
    return kNotInitialized;
  }
  const ControlPorts found = findControlPorts(*ports.get());
  // Looked up before the branch because both outcomes need it: to avoid a second instance, or to
  // know what to remove.
  FUnknown* instance = manager->FindInstance(kGlidedeckDeviceName, 0);
  if (found.complete()) {
    if (instance == nullptr) {
      instance = manager->CreateInstance(kHWRemoteGlidedeckCid.toTUID(), kAnyInstanceIndex,
                                         kEnableInstance);
    }
    if (instance != nullptr) {
      // Reached for existing instances too, so a connection that was lost is made again.
      connectPorts(*instance, found);
    }
  } else if (instance != nullptr) {
    // One missing port is enough: with an input but no output, the instance is removed.
    manager->RemoveInstance(instance);
  }
  return kResultOk;
}

tresult PLUGIN_API HWRemoteRE224Detect::GetInfo(HWDetectorInfo* info) {
  if (info == nullptr) {
    return kInvalidArgument;
  }
  info->category = kRemoteDevicesCategory;
  info->name = kGlidedeckDeviceName;
  info->detection = kPlugAndPlayDetection;
  return kResultOk;
}

}  // namespace Steinberg
