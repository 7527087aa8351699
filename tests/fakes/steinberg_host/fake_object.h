#pragma once
// The fake host's objects. Each has a table of slots like the host's own
// objects: 0 to 2 query interface, add reference and release (counted, never
// freeing: the test owns the object), every other slot a logging handler that
// takes three words and returns a configurable result. A kind of object
// replaces the slots it knows with typed handlers (see SlotTable::set), so new
// host objects are a table and a few handlers.

#include <windows.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "call_log.h"
#include "raw_slots.h"
#include "result_codes.h"

namespace fake_steinberg {

class SlotTable {
public:
  static constexpr int kSlotCount = 64;

  // Slots 0 to 2 as FUnknown, every other slot the logging word handler.
  SlotTable();

  // Replaces one slot. The handler's first parameter is the FakeObject (or a
  // type derived from it) the slot was called on.
  template <class Function>
  SlotTable& set(int slot, Function* handler) {
    slots_.at(static_cast<std::size_t>(slot)) = toRawSlot(handler);
    return *this;
  }
  // Makes a slot answer a bool (its configured result != 0) instead of a word.
  SlotTable& setBool(int slot);

  const RawSlot* data() const { return slots_.data(); }

private:
  std::array<RawSlot, kSlotCount> slots_;
};

struct FakeObject {
  FakeObject(const SlotTable& table, std::string objectName, CallLog& log);
  FakeObject(const FakeObject&) = delete;
  FakeObject& operator=(const FakeObject&) = delete;

  // Answer queries for `iid` with `target` (which may be this object).
  void offer(const GUID& iid, FakeObject* target);
  // What slot `slot` returns unless its handler computes a result; 0 by default.
  HostWord resultFor(int slot) const;
  void record(int slot, std::string operation, std::vector<std::int64_t> numbers = {},
              std::vector<std::string> texts = {});
  // The object as the plug-in sees it.
  void* asInterface() { return this; }

  // Must stay the first member: the plug-in reads it as the object's table.
  const RawSlot* vtable;
  std::string name;
  CallLog* callLog;
  // Starts with the owner's reference; the plug-in must leave it where it found it.
  std::uint32_t references = 1;
  std::vector<std::pair<GUID, FakeObject*>> interfaces;
  std::map<int, HostWord> results;
};

// Answers a request for the identifier at `iid` from `offers`: the first
// object offered for it, with a reference added, or kNoInterface.
std::int32_t handOut(const std::vector<std::pair<GUID, FakeObject*>>& offers, const char* iid,
                     void** obj);

// Generic handlers, usable in any table.
template <int Slot>
HostWord FAKE_API wordSlot(FakeObject* self, HostWord a, HostWord b, HostWord c) {
  self->record(Slot, "slot " + std::to_string(Slot), {a, b, c});
  return self->resultFor(Slot);
}

template <int Slot>
bool FAKE_API boolSlot(FakeObject* self, HostWord a, HostWord b, HostWord c) {
  self->record(Slot, "slot " + std::to_string(Slot), {a, b, c});
  return self->resultFor(Slot) != 0;
}

}  // namespace fake_steinberg
