#pragma once
// HWRemoteBase: the remote-device object the host holds. It counts references,
// answers interface queries, gives every IHWRemote operation its default, and
// offers the device class one forwarding operation for each host operation.
// Virtual table: slots 0 to 17 are IHWRemote's, 18 is destroy, 19 to 45 the
// forwarders. The order of declarations below is that table; do not reorder.

#include "../hostapi/ihwremote.h"
#include "../hostapi/ihwremotehost.h"

namespace Steinberg {

class HWRemoteBase : public IHWRemote {
public:
  HWRemoteBase() = default;
  HWRemoteBase(const HWRemoteBase&) = delete;
  HWRemoteBase& operator=(const HWRemoteBase&) = delete;

  // Slots 0 to 2.
  tresult PLUGIN_API queryInterface(const TUID interfaceId, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  uint32 PLUGIN_API release() override;

  // Slots 3 and 4.
  tresult PLUGIN_API initialize(FUnknown* context) override;
  tresult PLUGIN_API terminate() override;

  // Slots 5 to 17. Slots 7 to 12 pass the call to the host when one is attached.
  bool PLUGIN_API AttachHost(IHWRemoteHost* host) override;
  bool PLUGIN_API RemoteOperation6(HostWord a, HostWord b, HostWord c) override;
  bool PLUGIN_API RemoteOperation7(HostWord a, HostWord b, HostWord c) override;
  bool PLUGIN_API RemoteOperation8(HostWord a, HostWord b, HostWord c) override;
  HostWord PLUGIN_API RemoteOperation9(HostWord a, HostWord b, HostWord c) override;
  void PLUGIN_API OnElementInput(int32 index, int32 value, HWInfoContext context) override;
  HostWord PLUGIN_API RemoteOperation11(HostWord a, HostWord b, HostWord c) override;
  void PLUGIN_API OnElementOutput(const HWElementDesc* element, int32 a, int32 value) override;
  void PLUGIN_API Notification13(HostWord a, HostWord b, HostWord c) override;
  void PLUGIN_API Notification14(HostWord a, HostWord b, HostWord c) override;
  void PLUGIN_API Notification15(HostWord a, HostWord b, HostWord c) override;
  void PLUGIN_API Notification16(HostWord a, HostWord b, HostWord c) override;
  void PLUGIN_API OnIdle() override;

  // Slot 18. Frees the object; release calls it when the count reaches 0.
  // Each concrete device frees itself as its own type, so the base leaves it
  // to them (no virtual destructor may take slots in this table).
  virtual void PLUGIN_API destroy() = 0;

  // Slots 19 to 45: each calls the host operation of the same name with the
  // same arguments and returns its result. Without an attached host they do
  // nothing and return zero, null, or -1 (no element) from FindElement.
  virtual HostWord PLUGIN_API SetProperty(int32 code, int32 value);
  virtual HostWord PLUGIN_API HostOperation4(HostWord a, HostWord b, HostWord c);
  virtual HostWord PLUGIN_API HostOperation5(HostWord a, HostWord b, HostWord c);
  virtual HostWord PLUGIN_API DeclareUserFunctions(const HWUserFunction* functions, int32 count);
  virtual IHWRemotePage* PLUGIN_API GetPage(const char* name);
  virtual HostWord PLUGIN_API HostOperation11(HostWord a, HostWord b, HostWord c);
  virtual HostWord PLUGIN_API HostOperation13(HostWord a, HostWord b, HostWord c);
  virtual HostWord PLUGIN_API HostOperation14(HostWord a, HostWord b, HostWord c);
  virtual void PLUGIN_API ProcessElementInput(int32 index, int32 value);
  virtual void PLUGIN_API SendShortMessage(int32 status, int32 data1, int32 data2);
  virtual HostWord PLUGIN_API HostOperation18(HostWord a, HostWord b, HostWord c);
  virtual HostWord PLUGIN_API HostOperation19(HostWord a, HostWord b, HostWord c);
  virtual HostWord PLUGIN_API HostOperation20(HostWord a, HostWord b, HostWord c);
  virtual HostWord PLUGIN_API HostOperation21(HostWord a, HostWord b, HostWord c);
  virtual HostWord PLUGIN_API DeclareElement(const HWElementDesc* element);
  virtual HostWord PLUGIN_API HostOperation23(HostWord a, HostWord b, HostWord c);
  virtual int32 PLUGIN_API FindElement(const char* name);
  virtual HostWord PLUGIN_API HostOperation25(HostWord a, HostWord b, HostWord c);
  virtual HostWord PLUGIN_API GetElementInfo(int32 index, HWElementInfo* info,
                                             HWInfoContext context);
  virtual HostWord PLUGIN_API HostOperation27(HostWord a, HostWord b, HostWord c);
  virtual HostWord PLUGIN_API HostOperation28(HostWord a, HostWord b, HostWord c);
  virtual HostWord PLUGIN_API HostOperation29(HostWord a, HostWord b, HostWord c);
  virtual HostWord PLUGIN_API HostOperation30(HostWord a, HostWord b, HostWord c);
  virtual HostWord PLUGIN_API HostOperation31(HostWord a, HostWord b, HostWord c);
  virtual HostWord PLUGIN_API HostOperation32(HostWord a, HostWord b, HostWord c);
  virtual HostWord PLUGIN_API HostOperation33(HostWord a, HostWord b, HostWord c);
  virtual HostWord PLUGIN_API HostOperation34(HostWord a, HostWord b, HostWord c);

protected:
  ~HWRemoteBase() = default;

  IHWRemoteHost* host() const { return host_; }

private:
  int32 references_ = 1;
  // Not reference-counted: the host outlives every device it attaches.
  IHWRemoteHost* host_ = nullptr;
};

}  // namespace Steinberg
