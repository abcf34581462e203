// Files in the test host's settings folder, read and written byte for byte.
#ifndef QV_TESTS_SETTINGSFOLDER_H
#define QV_TESTS_SETTINGSFOLDER_H

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testhost/testhost.h"

namespace settingsfolder {

inline std::filesystem::path PathOf(const std::u16string& name) {
  return std::filesystem::path(testhost::SettingsFolder()) / std::filesystem::path(name);
}

inline void Write(const std::u16string& name, const std::string& bytes) {
  std::ofstream(PathOf(name), std::ios::binary) << bytes;
}

inline std::string Read(const std::u16string& name) {
  std::ifstream in(PathOf(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in the folder, sorted.
inline std::vector<std::u16string> Names() {
  std::vector<std::u16string> names;
  for (const auto& entry : std::filesystem::directory_iterator(testhost::SettingsFolder())) {
    names.push_back(entry.path().filename().u16string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline const WCHAR* Wide(const std::u16string& text) { return reinterpret_cast<const WCHAR*>(text.c_str()); }

// The full path of a file in the folder, as UTF-16 with the host's own separators.
inline std::u16string WidePath(const std::u16string& name) { return PathOf(name).u16string(); }

}  // namespace settingsfolder

#endif
