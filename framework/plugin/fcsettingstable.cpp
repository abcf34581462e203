/*
 * Implements the settings table. Each getter and setter reaches a value only through RowOf, which
 * checks both the value index and the row's type. Init, Load and Store walk the rows in table
 * order. The two file functions read or write the window placement first and the table after it,
 * using one set of pairs.
 */
#include "fcsettingstable.h"

#include "fcsettings.h"
#include "fcwindowsettings.h"
#include "fcuserwindow.h"

namespace {

// GetText returns this for a missing or mistyped row, so the caller still gets a reference that
// lives as long as the library.
const FCString gNoText;

}  // namespace

// The first row with a matching value index decides the result, so a type mismatch gives null even
// when a later row has the right type. An index outside 0 to mValueCount-1 is refused before the
// scan, which keeps the callers' mValues lookups in range; for example, value 5 with mValueCount 5
// gives null.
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

float FCSettingsTable::GetFloat(int32_t value) const {
  return RowOf(value, FCSettingType::kFloat) ? mValues[value].real : 0;
}

void FCSettingsTable::SetFloat(int32_t value, float real) {
  if (RowOf(value, FCSettingType::kFloat)) mValues[value].real = real;
}

// Rows are visited in table order, so when two rows feed one value, the later row's defaults win.
// A float's default is its default text parsed, so "1.3" gives 1.3.
void FCSettingsTable::Init() {
  for (int32_t i = 0; i < mRowCount; ++i) {
    FCSettingValue& value = mValues[mRows[i].value];
    value.number = mRows[i].defaultNumber;
    value.text.SetCStr(mRows[i].defaultText ? mRows[i].defaultText : "");
    value.real = mRows[i].type == FCSettingType::kFloat ? value.text.GetFloat() : 0;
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
        // The stored number changes only when GetBool reports the key was found.
        bool flag = false;
        if (pairs->GetBool(row.key, &flag)) value.number = flag ? 1 : 0;
        break;
      }
      case FCSettingType::kText:
        pairs->GetString(row.key, &value.text);
        break;
      case FCSettingType::kFloat:
        pairs->GetFloat(row.key, &value.real);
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
        // Only the written copy is trimmed; the table's own text keeps its blanks.
        if (trimTexts) {
          pairs->SetTrimmedString(row.key, &value.text);
        } else {
          pairs->SetString(row.key, &value.text);
        }
        break;
      case FCSettingType::kFloat:
        pairs->SetFloat(row.key, value.real);
        break;
    }
  }
}

void LoadSettingsFromFile(FCSettingsTable* table, __FCUserWindow* window, const FCPlacementKeys& keys) {
  // Without pairs, the window and the table keep their current values.
  FCSettingsPairs* pairs = LoadSettingsFile(true);
  if (!pairs) return;
  LoadWindowPlacement(pairs, window, keys);
  table->Load(pairs);
  delete pairs;
}

void SaveSettingsToFile(const FCSettingsTable& table, const __FCUserWindow* window, const FCPlacementKeys& keys,
                        bool trimTexts) {
  FCSettingsPairs* pairs = LoadSettingsFile(true);
  // A file that cannot be read gives way to empty pairs, so every row and the placement are still
  // written; reading the file first keeps the keys that belong to others.
  if (!pairs) pairs = new FCSettingsPairs;
  SaveWindowPlacement(pairs, window, keys);
  table.Store(pairs, trimTexts);
  pairs->SaveToPrefsFile();
  delete pairs;
}
