/*
 * Loads the built library and gives tests its factory, the objects the factory makes and the
 * detector's class identifier. pluginModule loads on first use and getPluginFactory goes through
 * it; the returned factory is then handed to createInstance and detectorClassId, which call it by
 * slot. A missing library, export or class record throws, while createInstance passes the
 * plug-in's result code back.
 */
#include "plugin_library.h"

#include <stdexcept>
#include <string>

#include "records.h"

namespace steinberg_test {

HMODULE pluginModule() {
  // If loading throws, the static stays uninitialized and the next call tries again.
  static const HMODULE module = [] {
    // Beside the test program, whatever the current folder.
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    folder.resize(folder.find_last_of(L"\\/") + 1);
    HMODULE loaded = LoadLibraryW((folder + L"glidedeck_steinberg.dll").c_str());
    if (loaded == nullptr) {
      throw std::runtime_error("glidedeck_steinberg.dll did not load");
    }
    return loaded;
  }();
  return module;
}

PluginObject getPluginFactory() {
  using GetPluginFactoryFunction = void*(FAKE_API*)();
  auto entry = reinterpret_cast<GetPluginFactoryFunction>(
      reinterpret_cast<void*>(GetProcAddress(pluginModule(), "GetPluginFactory")));
  if (entry == nullptr) {
    throw std::runtime_error("GetPluginFactory is not exported");
  }
  return PluginObject(entry());
}

Created createInstance(const PluginObject& factory, const GUID& cid, const GUID& iid) {
  void* object = &object;
  std::int32_t result =
      factory.call<std::int32_t>(fake_steinberg::FactorySlot::kCreateInstance,
                                 fake_steinberg::tuid(cid), fake_steinberg::tuid(iid), &object);
  return Created{result, PluginObject(object)};
}

GUID detectorClassId(const PluginObject& factory) {
  fake_steinberg::ClassInfoRecord info{};
  if (factory.call<std::int32_t>(fake_steinberg::FactorySlot::kGetClassInfo, std::int32_t{1},
                                 &info) != 0) {
    throw std::runtime_error("no second class record");
  }
  GUID cid;
  std::memcpy(&cid, info.cid, sizeof cid);
  return cid;
}

}  // namespace steinberg_test
