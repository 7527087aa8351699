#pragma once
// The records the host and the plug-in exchange, as the host lays them out:
// 4-byte alignment, fields packed as they fall, zero-terminated 8-bit texts.

#include <cstdint>

namespace fake_steinberg {

struct FactoryInfoRecord {
  char vendor[64];
  char url[256];
  char email[128];
  std::int32_t flags;
};

struct ClassInfoRecord {
  unsigned char cid[16];
  std::int32_t cardinality;
  char category[32];
  char name[64];
};

struct ClassInfo2Record {
  unsigned char cid[16];
  std::int32_t cardinality;
  char category[32];
  char name[64];
  std::uint32_t classFlags;
  char subCategories[128];
  char vendor[64];
  char version[64];
  char sdkVersion[64];
};

// The element descriptor handed to DeclareElement.
struct ElementRecord {
  const char* name;
  std::uint8_t status;
  std::uint8_t channel;
  std::uint16_t address;
  std::int32_t maximum;
  std::int32_t kind;
  std::int32_t reserved;
};

// One user function handed to DeclareUserFunctions.
struct UserFunctionRecord {
  const char* functionName;
  const char* commandCategory;
  const char* commandName;
};

// The record GetElementInfo fills: ten 32-bit words.
struct ElementInfoRecord {
  std::int32_t words[10];
};

// The record a detector's GetInfo fills: three text pointers.
struct DetectorInfoRecord {
  const char* texts[3];
};

static_assert(sizeof(FactoryInfoRecord) == 452, "factory information");
static_assert(sizeof(ClassInfoRecord) == 116, "class information");
static_assert(sizeof(ClassInfo2Record) == 440, "second class information");
static_assert(sizeof(ElementRecord) == sizeof(void*) + 16, "element descriptor");
static_assert(sizeof(UserFunctionRecord) == 3 * sizeof(void*), "user function");
static_assert(sizeof(ElementInfoRecord) == 40, "element information");

}  // namespace fake_steinberg
