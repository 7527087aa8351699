#pragma once
// The plug-in factory interfaces and the records they fill. The host reads the
// records byte for byte, so their sizes are fixed below: 4-byte alignment,
// fields packed as they fall, texts zero-terminated and cut to fit.

#include "funknown.h"

namespace Steinberg {

struct PFactoryInfo {
  static constexpr int32 kNameSize = 64;
  static constexpr int32 kURLSize = 256;
  static constexpr int32 kEmailSize = 128;

  char8 vendor[kNameSize];
  char8 url[kURLSize];
  char8 email[kEmailSize];
  int32 flags;
};

struct PClassInfo {
  static constexpr int32 kCategorySize = 32;
  static constexpr int32 kNameSize = 64;
  // Cardinality of a class that may have any number of instances.
  static constexpr int32 kManyInstances = 0x7FFFFFFF;

  TUID cid;
  int32 cardinality;
  char8 category[kCategorySize];
  char8 name[kNameSize];
};

struct PClassInfo2 {
  static constexpr int32 kCategorySize = 32;
  static constexpr int32 kNameSize = 64;
  static constexpr int32 kSubCategoriesSize = 128;
  static constexpr int32 kVendorSize = 64;
  static constexpr int32 kVersionSize = 64;

  TUID cid;
  int32 cardinality;
  char8 category[kCategorySize];
  char8 name[kNameSize];
  uint32 classFlags;
  char8 subCategories[kSubCategoriesSize];
  char8 vendor[kVendorSize];
  char8 version[kVersionSize];
  char8 sdkVersion[kVersionSize];
};

static_assert(sizeof(PFactoryInfo) == 452, "factory information record read by the host");
static_assert(sizeof(PClassInfo) == 116, "class information record read by the host");
static_assert(sizeof(PClassInfo2) == 440, "second class information record read by the host");
static_assert(alignof(PFactoryInfo) == 4 && alignof(PClassInfo) == 4 && alignof(PClassInfo2) == 4,
              "records use 4-byte alignment");

class IPluginFactory : public FUnknown {
public:
  // Slot 3.
  virtual tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) = 0;
  // Slot 4.
  virtual int32 PLUGIN_API countClasses() = 0;
  // Slot 5. Classes answer by index in registration order.
  virtual tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) = 0;
  // Slot 6. Creates an instance of class `cid` and returns its interface `iid`.
  virtual tresult PLUGIN_API createInstance(const TUID cid, const TUID interfaceId, void** obj) = 0;

  static constexpr FUID iid{0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F};

protected:
  ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory {
public:
  // Slot 7.
  virtual tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) = 0;

  static constexpr FUID iid{0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB};

protected:
  ~IPluginFactory2() = default;
};

}  // namespace Steinberg
