#pragma once
// The built glidedeck_steinberg.dll as the host sees it: loaded with
// LoadLibrary, entered through GetPluginFactory, its objects called by slot.

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "identifiers.h"
#include "plugin_object.h"

namespace steinberg_test {

using fake_steinberg::PluginObject;

// The library, loaded once per test program from the program's own folder.
HMODULE pluginModule();

// Calls the exported GetPluginFactory.
PluginObject getPluginFactory();

struct Created {
  std::int32_t result;
  PluginObject object;
};

// The factory's createInstance (slot 6). The out pointer starts non-null so
// that a failure must clear it.
Created createInstance(const PluginObject& factory, const GUID& cid, const GUID& iid);

// The detector's class identifier, as the factory's second class record gives it.
GUID detectorClassId(const PluginObject& factory);

// A record with guard bytes behind it, all set to a pattern first, so that a
// test sees both what the plug-in wrote and whether it wrote past the record.
template <class Record>
class GuardedRecord {
public:
  static constexpr unsigned char kPattern = 0xA5;
  static constexpr std::size_t kGuardSize = 64;

  GuardedRecord() { std::memset(bytes_, kPattern, sizeof bytes_); }

  Record* pointer() { return reinterpret_cast<Record*>(bytes_); }
  Record value() const {
    Record record;
    std::memcpy(&record, bytes_, sizeof record);
    return record;
  }
  bool untouched() const { return allPattern(0, sizeof bytes_); }
  bool guardIntact() const { return allPattern(sizeof(Record), sizeof bytes_); }

private:
  bool allPattern(std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i < to; ++i) {
      if (bytes_[i] != kPattern) {
        return false;
      }
    }
    return true;
  }

  alignas(8) unsigned char bytes_[sizeof(Record) + kGuardSize];
};

// True when the field holds a zero terminator within its size.
template <std::size_t N>
bool terminated(const char (&field)[N]) {
  return std::memchr(field, 0, N) != nullptr;
}

}  // namespace steinberg_test
