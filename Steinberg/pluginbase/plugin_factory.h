#pragma once
// CPluginFactory: the plug-in factory handed to the host. It describes the
// vendor, lists the registered classes by index and creates instances by class
// identifier through each class's creation function.

#include <vector>

#include "ipluginfactory.h"

namespace Steinberg {

// Creates one object of a class with one reference on it, or returns null when
// it cannot be allocated. `context` is the value given at registration.
using CreateFunction = FUnknown* (*)(void* context);

class CPluginFactory final : public IPluginFactory2 {
public:
  // The factory starts with one reference, which its creator receives.
  // `processSlot`, when given, is where the process keeps its factory: this
  // factory clears it when its last reference goes, so that the next request
  // for a factory creates a new one.
  explicit CPluginFactory(const PFactoryInfo& info, CPluginFactory** processSlot = nullptr);

  CPluginFactory(const CPluginFactory&) = delete;
  CPluginFactory& operator=(const CPluginFactory&) = delete;

  // Adds a class; the second-form fields this record lacks stay empty.
  // Returns false when there is no memory for the entry.
  bool registerClass(const PClassInfo& info, CreateFunction create, void* context);

  // FUnknown
  tresult PLUGIN_API queryInterface(const TUID interfaceId, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  uint32 PLUGIN_API release() override;

  // IPluginFactory
  tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override;
  int32 PLUGIN_API countClasses() override;
  tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override;
  tresult PLUGIN_API createInstance(const TUID cid, const TUID interfaceId, void** obj) override;

  // IPluginFactory2
  tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override;

private:
  ~CPluginFactory();

  struct ClassEntry {
    PClassInfo2 info;
    CreateFunction create;
    void* context;
  };

  const ClassEntry* entryAt(int32 index) const;
  const ClassEntry* entryFor(const char* cid) const;

  PFactoryInfo factoryInfo_;
  std::vector<ClassEntry> classes_;
  uint32 references_ = 1;
  CPluginFactory** processSlot_;
};

}  // namespace Steinberg
