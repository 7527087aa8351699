#pragma once
// The host objects a remote device talks to: the remote-device host handed to
// AttachHost, its pages and their banks. All are called by slot; slots 0 to 2
// are FUnknown's. Operations this plug-in never calls keep their place in the
// table, named by slot, with three pointer-sized words as arguments (see
// HostWord). Where only the argument kinds are known the choices are:
// - element indexes, values, counts, channels and codes are signed 32-bit;
// - MIDI status and data bytes are passed as 32-bit integers, so the host reads
//   the right value whatever width it reads;
// - "result not used" is a HostWord, so a forwarder returns the whole result.

#include "../pluginbase/funknown.h"
#include "hw_remote_types.h"

namespace Steinberg {

class IHWRemotePage;
class IHWRemoteBank;

class IHWRemoteHost : public FUnknown {
public:
  // Slot 3. `code` is a four-character code, first character in the high byte.
  virtual HostWord PLUGIN_API SetProperty(int32 code, int32 value) = 0;
  virtual HostWord PLUGIN_API HostOperation4(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API HostOperation5(HostWord a, HostWord b, HostWord c) = 0;
  virtual bool PLUGIN_API HostOperation6(HostWord a, HostWord b, HostWord c) = 0;
  virtual bool PLUGIN_API HostOperation7(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API HostOperation8(HostWord a, HostWord b, HostWord c) = 0;
  // Slot 9.
  virtual HostWord PLUGIN_API DeclareUserFunctions(const HWUserFunction* functions,
                                                   int32 count) = 0;
  // Slot 10.
  virtual IHWRemotePage* PLUGIN_API GetPage(const char* name) = 0;
  virtual HostWord PLUGIN_API HostOperation11(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API HostOperation12(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API HostOperation13(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API HostOperation14(HostWord a, HostWord b, HostWord c) = 0;
  // Slot 15. Feeds a value into the element's bindings as if the element had sent it.
  virtual void PLUGIN_API ProcessElementInput(int32 index, int32 value) = 0;
  // Slot 16. Sends a value through the element's MIDI description; `a` is the
  // word the host passed to OnElementOutput.
  virtual void PLUGIN_API SendElementValue(const HWElementDesc* element, int32 a, int32 value) = 0;
  // Slot 17. One short MIDI message to the surface.
  virtual void PLUGIN_API SendShortMessage(int32 status, int32 data1, int32 data2) = 0;
  virtual HostWord PLUGIN_API HostOperation18(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API HostOperation19(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API HostOperation20(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API HostOperation21(HostWord a, HostWord b, HostWord c) = 0;
  // Slot 22. Elements are indexed in declaration order from 0.
  virtual HostWord PLUGIN_API DeclareElement(const HWElementDesc* element) = 0;
  virtual HostWord PLUGIN_API HostOperation23(HostWord a, HostWord b, HostWord c) = 0;
  // Slot 24. The index of a declared element.
  virtual int32 PLUGIN_API FindElement(const char* name) = 0;
  virtual HostWord PLUGIN_API HostOperation25(HostWord a, HostWord b, HostWord c) = 0;
  // Slot 26. Fills `info` for the element; `context` is the one the host
  // passed to OnElementInput.
  virtual HostWord PLUGIN_API GetElementInfo(int32 index, HWElementInfo* info,
                                             HWInfoContext context) = 0;
  virtual HostWord PLUGIN_API HostOperation27(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API HostOperation28(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API HostOperation29(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API HostOperation30(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API HostOperation31(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API HostOperation32(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API HostOperation33(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API HostOperation34(HostWord a, HostWord b, HostWord c) = 0;

protected:
  ~IHWRemoteHost() = default;
};

// A page of bindings. Layers are named by text and referred to by that name.
class IHWRemotePage : public FUnknown {
public:
  virtual HostWord PLUGIN_API PageOperation3(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API PageOperation4(HostWord a, HostWord b, HostWord c) = 0;
  // Slot 5.
  virtual HostWord PLUGIN_API AddLayer(const char* layer) = 0;
  // Slot 6.
  virtual HostWord PLUGIN_API BindValue(const char* layer, const char* element,
                                        const char* category, int32 channel, const char* value,
                                        uint32 flags) = 0;
  // Slot 7.
  virtual HostWord PLUGIN_API BindCommand(const char* layer, const char* element,
                                          const char* category, const char* command,
                                          uint32 flags) = 0;
  // Slot 8.
  virtual IHWRemoteBank* PLUGIN_API AddBank(const char* kind, const char* name, int32 channelCount,
                                            int32 channel, HWTarget target) = 0;
  virtual HostWord PLUGIN_API PageOperation9(HostWord a, HostWord b, HostWord c) = 0;
  // Slot 10.
  virtual HWTarget PLUGIN_API GetTarget(const char* category, const char* name) = 0;

protected:
  ~IHWRemotePage() = default;
};

// A bank of channels on a page.
class IHWRemoteBank : public FUnknown {
public:
  virtual HostWord PLUGIN_API BankOperation3(HostWord a, HostWord b, HostWord c) = 0;
  virtual HostWord PLUGIN_API BankOperation4(HostWord a, HostWord b, HostWord c) = 0;
  // Slot 5. `path` is e.g. "3:select".
  virtual HostWord PLUGIN_API BindChannelValue(const char* layer, const char* element,
                                               const char* path) = 0;
  // Slot 6. `reserved` is always 0.
  virtual HostWord PLUGIN_API BindUserFunction(const char* layer, const char* element,
                                               const char* function, int32 reserved) = 0;

protected:
  ~IHWRemoteBank() = default;
};

}  // namespace Steinberg
