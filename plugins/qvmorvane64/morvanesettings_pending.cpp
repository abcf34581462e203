// TEMPORARY: defaults only, no file; lets this branch link until the settings values land.
// Delete this file when morvanesettings.cpp is merged.
#include "fcstring.h"
#include "morvanesettings.h"

namespace {

int32_t gInts[static_cast<int>(MorvaneSetting::Count)];
FCString gText;

int Index(MorvaneSetting setting) { return static_cast<int>(setting); }

}  // namespace

int32_t GetSettingInt(MorvaneSetting setting) { return gInts[Index(setting)]; }
void SetSettingInt(MorvaneSetting setting, int32_t value) { gInts[Index(setting)] = value; }
bool GetSettingBool(MorvaneSetting setting) { return gInts[Index(setting)] != 0; }
void SetSettingBool(MorvaneSetting setting, bool value) { gInts[Index(setting)] = value ? 1 : 0; }
const FCString& GetSettingText(MorvaneSetting setting) { return gText; }
void SetSettingText(MorvaneSetting setting, const FCString& value) {}

void InitSettings() {
  for (int32_t& value : gInts) value = 0;
  SetSettingBool(MorvaneSetting::RespaceIfNecessary, true);
}
void LoadSettings(__FCUserWindow* window) {}
void SaveSettings(const __FCUserWindow* window) {}
bool ReadWindowShadeOption() { return false; }
