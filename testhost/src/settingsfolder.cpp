// The settings folder of the test host: a fresh temporary folder per test, removed again at the
// next Reset and when the program ends.
#include "settingsfolder.h"

#include <windows.h>

#include <filesystem>
#include <random>
#include <string>

#include "hoststate.h"

namespace testhost {

namespace {

namespace fs = std::filesystem;

constexpr int32_t kSettingsPathKind = 15;
constexpr size_t kRecordUnits = 260;  // of the 520-byte record, the terminating zero included

struct SettingsFolderState {
  SettingsFolderKind kind = SettingsFolderKind::kTemporary;
  std::u16string name = u"settings";
  fs::path root;  // the temporary folder holding the settings folder; empty until made
  HANDLE held = nullptr;

  ~SettingsFolderState() { Clear(); }

  void Release() {
    if (held) CloseHandle(held);
    held = nullptr;
  }

  void Clear() {
    Release();
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
    root.clear();
  }
};

SettingsFolderState& Folder() {
  static SettingsFolderState state;
  return state;
}

fs::path MakeRoot() {
  std::random_device random;
  const fs::path base = fs::temp_directory_path();
  for (;;) {
    const fs::path root = base / ("qvhost-" + std::to_string(random()));
    if (fs::create_directory(root)) return root;
  }
}

}  // namespace

void SetSettingsFolderKind(SettingsFolderKind kind) { Folder().kind = kind; }

void SetSettingsFolderName(const std::u16string& name) { Folder().name = name; }

std::u16string SettingsFolder() {
  SettingsFolderState& folder = Folder();
  if (folder.root.empty()) folder.root = MakeRoot();
  const fs::path path = folder.root / fs::path(folder.name);
  fs::create_directories(path);
  return path.u16string();
}

bool HoldSettingsFile(const std::u16string& fileName, FileHold hold) {
  SettingsFolderState& folder = Folder();
  folder.Release();
  if (hold == FileHold::kNone) return true;
  const std::u16string path = (fs::path(SettingsFolder()) / fs::path(fileName)).u16string();
  const DWORD share = hold == FileHold::kShareRead  ? FILE_SHARE_READ
                      : hold == FileHold::kDenyRead ? FILE_SHARE_WRITE | FILE_SHARE_DELETE
                                                    : 0;
  const HANDLE handle = CreateFileW(reinterpret_cast<const WCHAR*>(path.c_str()), GENERIC_READ, share, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  folder.held = handle;
  return true;
}

namespace {

// A path longer than the record: the folder, then "\." until the text holds 259 units or 260
// (so that its first 259 units name the folder itself), then a folder below it.
std::u16string PathBeyondTheRecord() {
  std::u16string text = SettingsFolder();
  while (text.size() < kRecordUnits - 1) text += u"\\.";
  return text + u"\\beyond";
}

// UTF-16 from host 0x19000000, 8-bit text (the low byte of each unit) below: units of the
// text, then its zero while there is room.
void WriteUnits(const std::u16string& text, void* record) {
  const bool wide = State().hostVersion >= 0x19000000;
  auto* bytes = static_cast<uint8_t*>(record);
  for (size_t i = 0; i <= text.size() && i < kRecordUnits; ++i) {
    const char16_t unit = i < text.size() ? text[i] : 0;
    if (wide) {
      bytes[2 * i] = static_cast<uint8_t>(unit & 0xFF);
      bytes[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
    } else {
      bytes[i] = static_cast<uint8_t>(unit & 0xFF);
    }
  }
}

}  // namespace

int16_t FillFinalePath(int32_t kind, void* record) {
  SettingsFolderState& folder = Folder();
  if (kind != kSettingsPathKind || !record || folder.kind == SettingsFolderKind::kNone) return 0;
  if (folder.kind == SettingsFolderKind::kUnterminated) {
    WriteUnits(PathBeyondTheRecord(), record);
    return 1;
  }
  const std::u16string text = folder.kind == SettingsFolderKind::kEmpty ? u"" : SettingsFolder();
  return WritePathRecord(text, record) ? 1 : 0;
}

bool WritePathRecord(const std::u16string& text, void* record) {
  if (text.size() >= kRecordUnits) return false;
  WriteUnits(text, record);
  return true;
}

void ResetSettingsFolder() {
  SettingsFolderState& folder = Folder();
  folder.Clear();
  folder.kind = SettingsFolderKind::kTemporary;
  folder.name = u"settings";
}

}  // namespace testhost
