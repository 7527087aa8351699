#pragma once
// The remote-device host a device is attached to, with its pages and banks.
// Slot numbers are the host's; every call is logged on object "host",
// "page <name>" or "bank <name>".

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fake_object.h"
#include "records.h"

namespace fake_steinberg {

namespace HostSlot {
constexpr int kSetProperty = 3;
constexpr int kDeclareUserFunctions = 9;
constexpr int kGetPage = 10;
constexpr int kProcessElementInput = 15;
constexpr int kSendElementValue = 16;
constexpr int kSendShortMessage = 17;
constexpr int kDeclareElement = 22;
constexpr int kFindElement = 24;
constexpr int kGetElementInfo = 26;
constexpr int kLast = 34;
}  // namespace HostSlot

namespace PageSlot {
constexpr int kAddLayer = 5;
constexpr int kBindValue = 6;
constexpr int kBindCommand = 7;
constexpr int kAddBank = 8;
constexpr int kGetTarget = 10;
}  // namespace PageSlot

namespace BankSlot {
constexpr int kBindChannelValue = 5;
constexpr int kBindUserFunction = 6;
}  // namespace BankSlot

struct DeclaredElement {
  // The descriptor as the plug-in handed it over; it must stay valid.
  const ElementRecord* record = nullptr;
  std::string name;
  int status = 0;
  int channel = 0;
  int address = 0;
  int maximum = 0;
  int kind = 0;
  int reserved = 0;
};

struct DeclaredUserFunction {
  std::string functionName;
  std::string commandCategory;
  std::string commandName;
};

// Switches that make the host answer null where it would give an object.
struct NullAnswers {
  bool page = false;    // GetPage
  bool bank = false;    // AddBank
  bool target = false;  // GetTarget
};

struct FakeBank : FakeObject {
  FakeBank(std::string bankName, CallLog& log);
};

struct FakePage : FakeObject {
  FakePage(std::string pageName, CallLog& log, const NullAnswers& nullAnswers);
  const NullAnswers* nulls;
  std::vector<std::unique_ptr<FakeBank>> banks;
  // Each target handle is the address of one of these names.
  std::deque<std::string> targets;
};

struct FakeRemoteHost : FakeObject {
  explicit FakeRemoteHost(CallLog& log);

  std::vector<DeclaredElement> elements;
  std::vector<DeclaredUserFunction> userFunctions;
  std::map<std::string, std::unique_ptr<FakePage>> pages;
  // Short messages sent to the surface, three bytes each.
  std::vector<std::vector<int>> midiOut;
  // What GetElementInfo writes into the caller's record.
  ElementInfoRecord elementInfo{};
  NullAnswers nulls;
};

}  // namespace fake_steinberg
