#include "zintorsettings.h"

#include <iterator>

#include "fcsettingstable.h"
#include "fcwindowsettings.h"

namespace {

enum ZintorValue : int32_t {
  kRespaceValue,
  kColumn1Value,
  kColumn2Value,
  kColumn3Value,
  kColumn4Value,
  kColumn5Value,
  kLayersValue,
  kProfileValue,
  kValueCount
};

// The keys in the order they are written, after the placement.
constexpr FCSettingRow kRows[] = {
    {kRespaceValue, "QVZINTOR_RESPACE", FCSettingType::kBoolean, 1, nullptr},
    {kColumn1Value, "QVZINTOR_COLUMN1", FCSettingType::kInteger, 80, nullptr},
    {kColumn2Value, "QVZINTOR_COLUMN2", FCSettingType::kInteger, 70, nullptr},
    {kColumn3Value, "QVZINTOR_COLUMN3", FCSettingType::kInteger, 50, nullptr},
    {kColumn4Value, "QVZINTOR_COLUMN4", FCSettingType::kInteger, 150, nullptr},
    {kColumn5Value, "QVZINTOR_COLUMN5", FCSettingType::kInteger, 70, nullptr},
    {kLayersValue, "QVZINTOR_LAYERS", FCSettingType::kInteger, 15, nullptr},
    {kProfileValue, "QVZINTOR_SELECTEDPROFILE", FCSettingType::kInteger, 0, nullptr},
};
static_assert(std::size(kRows) == kValueCount, "one row per value");

constexpr FCPlacementKeys kPlacementKeys = {"QVZINTOR_WINDOWX", "QVZINTOR_WINDOWY", "QVZINTOR_WINDOWWIDTH",
                                            "QVZINTOR_WINDOWHEIGHT"};

// The table over the values of one load or save, starting from the settings given.
struct Table {
  FCSettingValue values[kValueCount];
  FCSettingsTable table{kRows, kValueCount, values, kValueCount};

  explicit Table(const ZintorSettings& settings) {
    table.SetBool(kRespaceValue, settings.respace);
    for (int32_t c = 0; c < kFindingColumns; ++c) table.SetInt(kColumn1Value + c, settings.columnWidths[c]);
    table.SetInt(kLayersValue, settings.layerMask);
    table.SetInt(kProfileValue, settings.profileIndex);
  }
  void CopyTo(ZintorSettings* settings) const {
    settings->respace = table.GetBool(kRespaceValue);
    for (int32_t c = 0; c < kFindingColumns; ++c) settings->columnWidths[c] = table.GetInt(kColumn1Value + c);
    settings->layerMask = table.GetInt(kLayersValue);
    settings->profileIndex = table.GetInt(kProfileValue);
  }
};

}  // namespace

void LoadZintorSettings(ZintorSettings* settings, __FCUserWindow* window) {
  Table table(*settings);
  LoadSettingsFromFile(&table.table, window, kPlacementKeys);
  table.CopyTo(settings);
}

void SaveZintorSettings(const ZintorSettings& settings, const __FCUserWindow* window) {
  const Table table(settings);
  SaveSettingsToFile(table.table, window, kPlacementKeys, false);
}

bool ReadWindowShadeOption() { return ReadOptionsFlag("QVZINTOR_WINDOWSHADE"); }
bool ReadWindowAlphaOption() { return ReadOptionsFlag("QVZINTOR_WINDOWALPHA"); }
