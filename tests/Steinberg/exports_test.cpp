// What the library offers the loader: one export, and no MinGW runtime import.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "plugin_library.h"

namespace {

// Inspects the loaded plug-in's PE headers in memory to check its exports and imports. directory()
// goes from the module base through the DOS and NT headers to a data directory, and the helpers
// below add the same base to the relative addresses they find there.
const BYTE* imageBase() { return reinterpret_cast<const BYTE*>(steinberg_test::pluginModule()); }

const IMAGE_DATA_DIRECTORY& directory(int which) {
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(imageBase());
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(imageBase() + dos->e_lfanew);
  return nt->OptionalHeader.DataDirectory[which];
}

std::vector<std::string> exportedNames() {
  const IMAGE_DATA_DIRECTORY& entry = directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
  std::vector<std::string> names;
  // Address zero means no export directory; going on would read the image base as one.
  if (entry.VirtualAddress == 0) {
    return names;
  }
  auto exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(imageBase() + entry.VirtualAddress);
  auto nameTable = reinterpret_cast<const DWORD*>(imageBase() + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    names.emplace_back(reinterpret_cast<const char*>(imageBase() + nameTable[i]));
  }
  return names;
}

// Counts functions exported by ordinal too, which exportedNames() cannot show.
DWORD exportedFunctionCount() {
  const IMAGE_DATA_DIRECTORY& entry = directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
  auto exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(imageBase() + entry.VirtualAddress);
  return exports->NumberOfFunctions;
}

std::vector<std::string> importedLibraries() {
  const IMAGE_DATA_DIRECTORY& entry = directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
  std::vector<std::string> names;
  auto descriptor =
      reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(imageBase() + entry.VirtualAddress);
  // A descriptor with a zero Name ends the table.
  for (; entry.VirtualAddress != 0 && descriptor->Name != 0; ++descriptor) {
    std::string name(reinterpret_cast<const char*>(imageBase() + descriptor->Name));
    // Lower case lets the searches match whatever case the import table uses; the unsigned char
    // keeps negative values out of tolower.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    names.push_back(name);
  }
  return names;
}

TEST(SteinbergExports, GetPluginFactoryIsTheOnlyExportAndIsUndecorated) {
  // An exact match also rejects decorated forms such as "GetPluginFactory@0".
  EXPECT_EQ(exportedNames(), std::vector<std::string>{"GetPluginFactory"});
  EXPECT_EQ(exportedFunctionCount(), 1u);
  EXPECT_NE(GetProcAddress(steinberg_test::pluginModule(), "GetPluginFactory"), nullptr);
}

TEST(SteinbergExports, ImportsNoMinGWRuntimeLibrary) {
  std::vector<std::string> imports = importedLibraries();
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(imports.empty());
  // Substrings are searched because the file names carry suffixes, as in libstdc++-6.dll.
  for (const std::string& name : imports) {
    EXPECT_EQ(name.find("libstdc++"), std::string::npos) << name;
    EXPECT_EQ(name.find("libgcc"), std::string::npos) << name;
    EXPECT_EQ(name.find("libwinpthread"), std::string::npos) << name;
  }
}

}  // namespace
