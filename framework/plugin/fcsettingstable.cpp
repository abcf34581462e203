#include "fcsettingstable.h"

#include "fcsettings.h"
#include "fcuserwindow.h"

namespace {

constexpr int32_t kNoPlacement = -1;
const FCString gNoText;

void LoadWindowPlacement(const FCSettingsPairs* pairs, __FCUserWindow* window, const FCPlacementKeys& keys) {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  if (!window || !pairs->GetInt(keys.left, &left) || !pairs->GetInt(keys.top, &top) ||
      !pairs->GetInt(keys.width, &width) || !pairs->GetInt(keys.height, &height)) {
    return;
  }
  // The marker of a placement not saved is not a window at (-1, -1) or of size -1 x -1.
  if (left != kNoPlacement || top != kNoPlacement) {
    window->SetSavedPosition(static_cast<float>(left), static_cast<float>(top));
  }
  if (width != kNoPlacement || height != kNoPlacement) {
    window->SetSavedSize(static_cast<float>(width), static_cast<float>(height));
  }
}

void StoreWindowPlacement(FCSettingsPairs* pairs, const __FCUserWindow* window, const FCPlacementKeys& keys) {
  const bool position = window && window->IsSavedPositionValid();
  const bool size = window && window->IsSavedSizeValid();
  pairs->SetInt(keys.left, position ? static_cast<int32_t>(window->GetSavedLeft()) : kNoPlacement);
  pairs->SetInt(keys.top, position ? static_cast<int32_t>(window->GetSavedTop()) : kNoPlacement);
  pairs->SetInt(keys.width, size ? static_cast<int32_t>(window->GetSavedWidth()) : kNoPlacement);
  pairs->SetInt(keys.height, size ? static_cast<int32_t>(window->GetSavedHeight()) : kNoPlacement);
}

}  // namespace

const FCSettingRow* FCSettingsTable::RowOf(int32_t value, FCSettingType type) const {
  if (value < 0 || value >= mValueCount) return nullptr;
  for (int32_t i = 0; i < mRowCount; ++i) {
    if (mRows[i].value == value) return mRows[i].type == type ? &mRows[i] : nullptr;
  }
  return nullptr;
}

int32_t FCSettingsTable::GetInt(int32_t value) const {
  return RowOf(value, FCSettingType::kInteger) ? mValues[value].number : 0;
}

void FCSettingsTable::SetInt(int32_t value, int32_t number) {
  if (RowOf(value, FCSettingType::kInteger)) mValues[value].number = number;
}

bool FCSettingsTable::GetBool(int32_t value) const {
  return RowOf(value, FCSettingType::kBoolean) && mValues[value].number != 0;
}

void FCSettingsTable::SetBool(int32_t value, bool on) {
  if (RowOf(value, FCSettingType::kBoolean)) mValues[value].number = on ? 1 : 0;
}

const FCString& FCSettingsTable::GetText(int32_t value) const {
  return RowOf(value, FCSettingType::kText) ? mValues[value].text : gNoText;
}

void FCSettingsTable::SetText(int32_t value, const FCString& text) {
  if (RowOf(value, FCSettingType::kText)) mValues[value].text.SetString(&text);
}

void FCSettingsTable::Init() {
  for (int32_t i = 0; i < mRowCount; ++i) {
    FCSettingValue& value = mValues[mRows[i].value];
    value.number = mRows[i].defaultNumber;
    value.text.SetCStr(mRows[i].defaultText ? mRows[i].defaultText : "");
  }
}

void FCSettingsTable::Load(const FCSettingsPairs* pairs) {
  for (int32_t i = 0; i < mRowCount; ++i) {
    const FCSettingRow& row = mRows[i];
    FCSettingValue& value = mValues[row.value];
    switch (row.type) {
      case FCSettingType::kInteger:
        pairs->GetInt(row.key, &value.number);
        break;
      case FCSettingType::kBoolean: {
        bool flag = false;
        if (pairs->GetBool(row.key, &flag)) value.number = flag ? 1 : 0;
        break;
      }
      case FCSettingType::kText:
        pairs->GetString(row.key, &value.text);
        break;
    }
  }
}

void FCSettingsTable::Store(FCSettingsPairs* pairs, bool trimTexts) const {
  for (int32_t i = 0; i < mRowCount; ++i) {
    const FCSettingRow& row = mRows[i];
    const FCSettingValue& value = mValues[row.value];
    switch (row.type) {
      case FCSettingType::kInteger:
        pairs->SetInt(row.key, value.number);
        break;
      case FCSettingType::kBoolean:
        pairs->SetBool(row.key, value.number != 0);
        break;
      case FCSettingType::kText:
        if (trimTexts) {
          pairs->SetTrimmedString(row.key, &value.text);
        } else {
          pairs->SetString(row.key, &value.text);
        }
        break;
    }
  }
}

void LoadSettingsFromFile(FCSettingsTable* table, __FCUserWindow* window, const FCPlacementKeys& keys) {
  FCSettingsPairs* pairs = LoadSettingsFile(true);
  if (!pairs) return;
  LoadWindowPlacement(pairs, window, keys);
  table->Load(pairs);
  delete pairs;
}

void SaveSettingsToFile(const FCSettingsTable& table, const __FCUserWindow* window, const FCPlacementKeys& keys,
                        bool trimTexts) {
  FCSettingsPairs* pairs = LoadSettingsFile(true);
  if (!pairs) pairs = new FCSettingsPairs;
  StoreWindowPlacement(pairs, window, keys);
  table.Store(pairs, trimTexts);
  pairs->SaveToPrefsFile();
  delete pairs;
}
