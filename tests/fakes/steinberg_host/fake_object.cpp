/*
 * Provides the machinery the fakes share: tables of callable slots, reference counting, interface
 * lookup and logging. A call on a slot runs the table's handler with the object as its first
 * argument, and the handler records the call through that object before it answers. Objects keep
 * only a pointer to the table's data, so a table must outlive them.
 */
#include "fake_object.h"

#include <utility>

#include "identifiers.h"

namespace fake_steinberg {
namespace {

std::int32_t FAKE_API queryInterface(FakeObject* self, const char* iid, void** obj) {
  self->record(0, "queryInterface", {}, {identifierText(iid)});
  return handOut(self->interfaces, iid, obj);
}

std::uint32_t FAKE_API addRef(FakeObject* self) {
  self->record(1, "addRef");
  return ++self->references;
}

std::uint32_t FAKE_API release(FakeObject* self) {
  self->record(2, "release");
  return --self->references;
}

// The slot number is a template argument of the handler, so each entry needs its own
// instantiation; the fold expression makes one per index.
template <std::size_t... Slots>
void fillWordSlots(std::array<RawSlot, SlotTable::kSlotCount>& slots,
                   std::index_sequence<Slots...>) {
  ((slots[Slots] = toRawSlot(&wordSlot<static_cast<int>(Slots)>)), ...);
}

template <std::size_t... Slots>
std::array<RawSlot, SlotTable::kSlotCount> boolSlots(std::index_sequence<Slots...>) {
  return {toRawSlot(&boolSlot<static_cast<int>(Slots)>)...};
}

}  // namespace

SlotTable::SlotTable() {
  // The generic handlers go in first: they cover slots 0 to 2 as well and would otherwise
  // overwrite the three set below.
  fillWordSlots(slots_, std::make_index_sequence<kSlotCount>());
  set(0, &queryInterface);
  set(1, &addRef);
  set(2, &release);
}

SlotTable& SlotTable::setBool(int slot) {
  static const std::array<RawSlot, kSlotCount> handlers =
      boolSlots(std::make_index_sequence<kSlotCount>());
  // The at calls throw std::out_of_range for a slot of 64 or more, and for -1, which becomes huge
  // as a size_t.
  slots_.at(static_cast<std::size_t>(slot)) = handlers.at(static_cast<std::size_t>(slot));
  return *this;
}

std::int32_t handOut(const std::vector<std::pair<GUID, FakeObject*>>& offers, const char* iid,
                     void** obj) {
  if (obj == nullptr) {
    return kInvalidArgument;
  }
  for (const auto& [offered, target] : offers) {
    if (sameIdentifier(offered, iid)) {
      // Counted directly on the target, so this reference shows up in no addRef record.
      ++target->references;
      *obj = target->asInterface();
      return kResultOk;
    }
  }
  *obj = nullptr;
  return kNoInterface;
}

FakeObject::FakeObject(const SlotTable& table, std::string objectName, CallLog& log)
    : vtable(table.data()), name(std::move(objectName)), callLog(&log) {}

void FakeObject::offer(const GUID& iid, FakeObject* target) {
  interfaces.emplace_back(iid, target);
}

HostWord FakeObject::resultFor(int slot) const {
  auto found = results.find(slot);
  return found != results.end() ? found->second : 0;
}

void FakeObject::record(int slot, std::string operation, std::vector<std::int64_t> numbers,
                        std::vector<std::string> texts) {
  callLog->record(Call{name, slot, std::move(operation), std::move(numbers), std::move(texts)});
}

}  // namespace fake_steinberg
