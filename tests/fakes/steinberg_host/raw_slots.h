#pragma once
// Calling an object of the other side by position in its virtual table, and
// building tables for the fake host's own objects. Nothing here knows the
// plug-in's declarations: a slot is a number and a signature.

#include <cstdint>

// The COM calling convention (__stdcall on 32-bit Windows).
#define FAKE_API __stdcall

namespace fake_steinberg {

// A pointer-sized word, for operations whose arguments the host does not name.
using HostWord = std::intptr_t;

// A typeless entry of a virtual table.
using RawSlot = void (*)();

// Calls slot `slot` of `object` with `args`, the object itself first, as the
// compiler of the other side would.
template <class Result, class... Args>
Result callSlot(void* object, int slot, Args... args) {
  void* const* table = *static_cast<void* const* const*>(object);
  auto function = reinterpret_cast<Result(FAKE_API*)(void*, Args...)>(table[slot]);
  return function(object, args...);
}

template <class Function>
RawSlot toRawSlot(Function* function) {
  return reinterpret_cast<RawSlot>(function);
}

}  // namespace fake_steinberg
