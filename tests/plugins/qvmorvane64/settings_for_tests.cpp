// TEST ONLY: the settings values kept in memory, standing in for the plug-in's settings file
// code until both are built together. Every value starts at 0, false or the empty text.
#include <array>

#include "fcstring.h"
#include "morvanesettings.h"

namespace {

constexpr auto kRows = static_cast<size_t>(MorvaneSetting::Count);

std::array<int32_t, kRows>& Numbers() {
  static std::array<int32_t, kRows> numbers{};
  return numbers;
}

std::array<FCString, kRows>& Texts() {
  static std::array<FCString, kRows> texts;
  return texts;
}

size_t Row(MorvaneSetting setting) { return static_cast<size_t>(setting); }

}  // namespace

int32_t GetSettingInt(MorvaneSetting setting) { return Numbers()[Row(setting)]; }
void SetSettingInt(MorvaneSetting setting, int32_t value) { Numbers()[Row(setting)] = value; }
bool GetSettingBool(MorvaneSetting setting) { return Numbers()[Row(setting)] != 0; }
void SetSettingBool(MorvaneSetting setting, bool value) { Numbers()[Row(setting)] = value ? 1 : 0; }
const FCString& GetSettingText(MorvaneSetting setting) { return Texts()[Row(setting)]; }
void SetSettingText(MorvaneSetting setting, const FCString& value) { Texts()[Row(setting)].SetString(&value); }

void InitSettings() {
  Numbers().fill(0);
  for (FCString& text : Texts()) text.SetCStr("");
}
void LoadSettings(__FCUserWindow*) {}
void SaveSettings(const __FCUserWindow*) {}
bool ReadWindowShadeOption() { return false; }
