/*
 * Keeps a list of class records with their creation functions and serves it to the host in two
 * ways: by index for listing, by class identifier for creating. registerClass widens each record
 * to the second form as it stores it, so both information calls read the same entry. The object is
 * reference-counted from one, deletes itself in release and clears the process's slot as it goes.
 */
#include "plugin_factory.h"

#include <cstring>
#include <new>

namespace Steinberg {

CPluginFactory::CPluginFactory(const PFactoryInfo& info, CPluginFactory** processSlot)
    : factoryInfo_(info), processSlot_(processSlot) {}

CPluginFactory::~CPluginFactory() {
  // Cleared only while it still points here, so a different factory stored there is left alone.
  if (processSlot_ != nullptr && *processSlot_ == this) {
    *processSlot_ = nullptr;
  }
}

bool CPluginFactory::registerClass(const PClassInfo& info, CreateFunction create, void* context) {
  // Zeroing the entry first is what leaves the vendor, version, sub-category and flag fields
  // empty, since PClassInfo has none to copy.
  ClassEntry entry{};
  std::memcpy(entry.info.cid, info.cid, sizeof entry.info.cid);
  entry.info.cardinality = info.cardinality;
  std::memcpy(entry.info.category, info.category, sizeof entry.info.category);
  std::memcpy(entry.info.name, info.name, sizeof entry.info.name);
  entry.create = create;
  entry.context = context;
  try {
    classes_.push_back(entry);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID interfaceId, void** obj) {
  if (obj == nullptr) {
    return kInvalidArgument;
  }
  if (FUnknown::iid.equals(interfaceId) || IPluginFactory::iid.equals(interfaceId) ||
      IPluginFactory2::iid.equals(interfaceId)) {
    addRef();
    *obj = static_cast<IPluginFactory2*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef() { return ++references_; }

uint32 PLUGIN_API CPluginFactory::release() {
  // Kept in a local because references_ is gone after the delete.
  uint32 count = --references_;
  if (count == 0) {
    delete this;
  }
  return count;
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
  if (info == nullptr) {
    return kInvalidArgument;
  }
  *info = factoryInfo_;
  return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses() { return static_cast<int32>(classes_.size()); }

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info) {
  const ClassEntry* entry = entryAt(index);
  if (entry == nullptr || info == nullptr) {
    return kInvalidArgument;
  }
  std::memcpy(info->cid, entry->info.cid, sizeof info->cid);
  info->cardinality = entry->info.cardinality;
  std::memcpy(info->category, entry->info.category, sizeof info->category);
  std::memcpy(info->name, entry->info.name, sizeof info->name);
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
  const ClassEntry* entry = entryAt(index);
  if (entry == nullptr || info == nullptr) {
    return kInvalidArgument;
  }
  *info = entry->info;
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(const TUID cid, const TUID interfaceId,
                                                  void** obj) {
  if (obj == nullptr) {
    return kInvalidArgument;
  }
  *obj = nullptr;
  const ClassEntry* entry = entryFor(cid);
  if (entry == nullptr) {
    return kNoInterface;
  }
  FUnknown* instance = entry->create(entry->context);
  if (instance == nullptr) {
    return kOutOfMemory;
  }
  // The creation reference is only needed until the requested interface holds
  // its own; an unknown interface thus leaves nothing alive.
  tresult result = instance->queryInterface(interfaceId, obj);
  // With an object created at 1, a successful query makes 2 and this brings it back to 1, the
  // caller's own; after a failed query it goes from 1 to 0 and the object frees itself.
  instance->release();
  if (result != kResultOk) {
    *obj = nullptr;
    return kNoInterface;
  }
  return kResultOk;
}

const CPluginFactory::ClassEntry* CPluginFactory::entryAt(int32 index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= classes_.size()) {
    return nullptr;
  }
  // Points into the vector, so it holds only until the next registerClass, which may move the
  // entries.
  return &classes_[static_cast<std::size_t>(index)];
}

const CPluginFactory::ClassEntry* CPluginFactory::entryFor(const char* cid) const {
  if (cid == nullptr) {
    return nullptr;
  }
  // The first match wins: a second class registered under the same identifier would be listed but
  // never created.
  for (const ClassEntry& entry : classes_) {
    if (std::memcmp(entry.info.cid, cid, sizeof entry.info.cid) == 0) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace Steinberg
