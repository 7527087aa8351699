/*
 * Implements the reference-counted base between host and device class. Calls from the host arrive
 * through the IHWRemote operations, and several of them go straight back to the attached host;
 * calls from the device class leave through the forwarders. Both directions share host_, which
 * AttachHost sets, so before that call they fall back to a neutral result. A device overrides an
 * operation to add its own behaviour and calls the base version to reach the host.
 */
#include "hw_remote_base.h"

namespace Steinberg {

tresult PLUGIN_API HWRemoteBase::queryInterface(const TUID interfaceId, void** obj) {
  if (obj == nullptr) {
    return kInvalidArgument;
  }
  // The three interfaces form one chain, so one IHWRemote pointer answers for each of them. The
  // caller receives a reference of its own and must release it.
  if (FUnknown::iid.equals(interfaceId) || IPluginBase::iid.equals(interfaceId) ||
      IHWRemote::iid.equals(interfaceId)) {
    addRef();
    *obj = static_cast<IHWRemote*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API HWRemoteBase::addRef() { return static_cast<uint32>(++references_); }

uint32 PLUGIN_API HWRemoteBase::release() {
  // The count is kept in a local because destroy may free the object: after it, no member may be
  // touched, hence the literal 0.
  int32 count = --references_;
  if (count == 0) {
    destroy();
    return 0;
  }
  return static_cast<uint32>(count);
}

tresult PLUGIN_API HWRemoteBase::initialize(FUnknown*) { return kResultOk; }

tresult PLUGIN_API HWRemoteBase::terminate() { return kResultOk; }

bool PLUGIN_API HWRemoteBase::AttachHost(IHWRemoteHost* host) {
  // No reference is taken, so none is given back when the host is replaced. Null detaches, and the
  // forwarders then take their no-host branch.
  host_ = host;
  return true;
}

bool PLUGIN_API HWRemoteBase::RemoteOperation6(HostWord, HostWord, HostWord) { return true; }

// Remote and host operation numbers are not the same: 7 calls 6, 8 calls 7, 9 calls 8, and 11
// calls 12.
bool PLUGIN_API HWRemoteBase::RemoteOperation7(HostWord a, HostWord b, HostWord c) {
  return host_ != nullptr && host_->HostOperation6(a, b, c);
}

bool PLUGIN_API HWRemoteBase::RemoteOperation8(HostWord a, HostWord b, HostWord c) {
  return host_ != nullptr && host_->HostOperation7(a, b, c);
}

HostWord PLUGIN_API HWRemoteBase::RemoteOperation9(HostWord a, HostWord b, HostWord c) {
  return host_ != nullptr ? host_->HostOperation8(a, b, c) : 0;
}

// The context stops here, as the host's call has no place for it; an override that needs it must
// use it before calling this.
void PLUGIN_API HWRemoteBase::OnElementInput(int32 index, int32 value, HWInfoContext) {
  if (host_ != nullptr) {
    host_->ProcessElementInput(index, value);
  }
}

HostWord PLUGIN_API HWRemoteBase::RemoteOperation11(HostWord a, HostWord b, HostWord c) {
  return host_ != nullptr ? host_->HostOperation12(a, b, c) : 0;
}

void PLUGIN_API HWRemoteBase::OnElementOutput(const HWElementDesc* element, int32 a, int32 value) {
  if (host_ != nullptr) {
    host_->SendElementValue(element, a, value);
  }
}

// Accepted and ignored, but defined because the interface requires an implementation for its slot.
void PLUGIN_API HWRemoteBase::Notification13(HostWord, HostWord, HostWord) {}
void PLUGIN_API HWRemoteBase::Notification14(HostWord, HostWord, HostWord) {}
void PLUGIN_API HWRemoteBase::Notification15(HostWord, HostWord, HostWord) {}
void PLUGIN_API HWRemoteBase::Notification16(HostWord, HostWord, HostWord) {}
void PLUGIN_API HWRemoteBase::OnIdle() {}

HostWord PLUGIN_API HWRemoteBase::SetProperty(int32 code, int32 value) {
  return host_ != nullptr ? host_->SetProperty(code, value) : 0;
}

HostWord PLUGIN_API HWRemoteBase::DeclareUserFunctions(const HWUserFunction* functions,
                                                       int32 count) {
  return host_ != nullptr ? host_->DeclareUserFunctions(functions, count) : 0;
}

IHWRemotePage* PLUGIN_API HWRemoteBase::GetPage(const char* name) {
  return host_ != nullptr ? host_->GetPage(name) : nullptr;
}

void PLUGIN_API HWRemoteBase::ProcessElementInput(int32 index, int32 value) {
  if (host_ != nullptr) {
    host_->ProcessElementInput(index, value);
  }
}

void PLUGIN_API HWRemoteBase::SendShortMessage(int32 status, int32 data1, int32 data2) {
  if (host_ != nullptr) {
    host_->SendShortMessage(status, data1, data2);
  }
}

HostWord PLUGIN_API HWRemoteBase::DeclareElement(const HWElementDesc* element) {
  return host_ != nullptr ? host_->DeclareElement(element) : 0;
}

// The fallback is -1 because 0 is a real element index.
int32 PLUGIN_API HWRemoteBase::FindElement(const char* name) {
  return host_ != nullptr ? host_->FindElement(name) : -1;
}

// Without a host the record is left untouched, so the caller must clear it before reading it, as
// encoderValue does.
HostWord PLUGIN_API HWRemoteBase::GetElementInfo(int32 index, HWElementInfo* info,
                                                 HWInfoContext context) {
  return host_ != nullptr ? host_->GetElementInfo(index, info, context) : 0;
}

// Host operations whose meaning the host keeps to itself: passed on word for word.
#define GLIDEDECK_FORWARD_HOST_OPERATION(n)                                                \
  HostWord PLUGIN_API HWRemoteBase::HostOperation##n(HostWord a, HostWord b, HostWord c) { \
    return host_ != nullptr ? host_->HostOperation##n(a, b, c) : 0;                        \
  }

// Each number also needs its declaration in the header. The order there fixes the table slot; the
// order here does not matter.
GLIDEDECK_FORWARD_HOST_OPERATION(4)
GLIDEDECK_FORWARD_HOST_OPERATION(5)
GLIDEDECK_FORWARD_HOST_OPERATION(11)
GLIDEDECK_FORWARD_HOST_OPERATION(13)
GLIDEDECK_FORWARD_HOST_OPERATION(14)
GLIDEDECK_FORWARD_HOST_OPERATION(18)
GLIDEDECK_FORWARD_HOST_OPERATION(19)
GLIDEDECK_FORWARD_HOST_OPERATION(20)
GLIDEDECK_FORWARD_HOST_OPERATION(21)
GLIDEDECK_FORWARD_HOST_OPERATION(23)
GLIDEDECK_FORWARD_HOST_OPERATION(25)
GLIDEDECK_FORWARD_HOST_OPERATION(27)
GLIDEDECK_FORWARD_HOST_OPERATION(28)
GLIDEDECK_FORWARD_HOST_OPERATION(29)
GLIDEDECK_FORWARD_HOST_OPERATION(30)
GLIDEDECK_FORWARD_HOST_OPERATION(31)
GLIDEDECK_FORWARD_HOST_OPERATION(32)
GLIDEDECK_FORWARD_HOST_OPERATION(33)
GLIDEDECK_FORWARD_HOST_OPERATION(34)

#undef GLIDEDECK_FORWARD_HOST_OPERATION

}  // namespace Steinberg
