// A plug-in's settings as a table: one row per key of "qvpluginprefs.txt", each feeding one
// value of the plug-in, read and written in table order, and the window placement kept under
// four keys of its own.
#ifndef QV_FCSETTINGSTABLE_H
#define QV_FCSETTINGSTABLE_H

#include <cstdint>

#include "fcstring.h"
#include "fcwindowsettings.h"

class FCSettingsPairs;
class __FCUserWindow;

enum class FCSettingType { kInteger, kBoolean, kText, kFloat };

// One key. Two rows may feed one value: both are read in table order (the later row wins when
// both exist) and both are written.
struct FCSettingRow {
  int32_t value;  // the index of the value the key feeds
  const char* key;
  FCSettingType type;
  int32_t defaultNumber;    // integers; 1 or 0 for booleans
  const char* defaultText;  // texts, and floats written as text ("1.3")
};

struct FCSettingValue {
  int32_t number = 0;
  float real = 0;
  FCString text;
};

class FCSettingsTable {
 public:
  // values holds one value per distinct value index of the rows.
  FCSettingsTable(const FCSettingRow* rows, int32_t rowCount, FCSettingValue* values, int32_t valueCount)
      : mRows(rows), mRowCount(rowCount), mValues(values), mValueCount(valueCount) {}

  // Asking a value of another type than its row's gives 0, false or the empty text; setting one
  // does nothing.
  int32_t GetInt(int32_t value) const;
  void SetInt(int32_t value, int32_t number);
  bool GetBool(int32_t value) const;
  void SetBool(int32_t value, bool on);
  const FCString& GetText(int32_t value) const;
  void SetText(int32_t value, const FCString& text);
  float GetFloat(int32_t value) const;
  void SetFloat(int32_t value, float real);

  // Every value to its row's default.
  void Init();
  // Every key found replaces its value: integers in base 10, booleans true only for "1",
  // floats as FCString::GetFloat reads them.
  void Load(const FCSettingsPairs* pairs);
  // Every key set in table order (existing pairs in place, new ones appended); texts trimmed of
  // blanks at both ends when trimTexts is set, floats written "%f".
  void Store(FCSettingsPairs* pairs, bool trimTexts) const;

 private:
  const FCSettingRow* RowOf(int32_t value, FCSettingType type) const;

  const FCSettingRow* mRows;
  int32_t mRowCount;
  FCSettingValue* mValues;
  int32_t mValueCount;
};

// Reads "qvpluginprefs.txt" into the window's placement and the table; nothing without a file.
// The placement is read only when all four keys exist: the saved position unless both of its
// values are -1, the saved size unless both of its values are -1 (a placement not saved).
void LoadSettingsFromFile(FCSettingsTable* table, __FCUserWindow* window, const FCPlacementKeys& keys);
// Writes the placement (-1 for a position or size not saved, or without a window) and the
// table into "qvpluginprefs.txt", keeping the keys of others; a
// file that cannot be written keeps what it held, and nobody is told.
void SaveSettingsToFile(const FCSettingsTable& table, const __FCUserWindow* window, const FCPlacementKeys& keys,
                        bool trimTexts);

#endif
