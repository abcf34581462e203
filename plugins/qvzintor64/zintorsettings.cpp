#include "zintorsettings.h"

#include <iterator>

#include "fcsettingstable.h"
#include "fcwindowsettings.h"

namespace {

enum Value : int32_t { kRespace, kColumn1, kColumn2, kColumn3, kColumn4, kColumn5, kLayers, kProfile, kValueCount };

// The keys in the order they are written, after the placement.
constexpr FCSettingRow kRows[] = {
    {kRespace, "QVZINTOR_RESPACE", FCSettingType::kBoolean, 1, nullptr},
    {kColumn1, "QVZINTOR_COLUMN1", FCSettingType::kInteger, 80, nullptr},
    {kColumn2, "QVZINTOR_COLUMN2", FCSettingType::kInteger, 70, nullptr},
    {kColumn3, "QVZINTOR_COLUMN3", FCSettingType::kInteger, 50, nullptr},
    {kColumn4, "QVZINTOR_COLUMN4", FCSettingType::kInteger, 150, nullptr},
    {kColumn5, "QVZINTOR_COLUMN5", FCSettingType::kInteger, 70, nullptr},
    {kLayers, "QVZINTOR_LAYERS", FCSettingType::kInteger, 15, nullptr},
    {kProfile, "QVZINTOR_SELECTEDPROFILE", FCSettingType::kInteger, 0, nullptr},
};
static_assert(std::size(kRows) == kValueCount, "one row per value");

constexpr FCPlacementKeys kPlacementKeys = {"QVZINTOR_WINDOWX", "QVZINTOR_WINDOWY", "QVZINTOR_WINDOWWIDTH",
                                            "QVZINTOR_WINDOWHEIGHT"};

// The table over the values of one load or save, starting from the settings given.
struct Table {
  FCSettingValue values[kValueCount];
  FCSettingsTable table{kRows, kValueCount, values, kValueCount};

  explicit Table(const ZintorSettings& settings) {
    table.SetBool(kRespace, settings.respace);
    for (int32_t c = 0; c < kFindingColumns; ++c) table.SetInt(kColumn1 + c, settings.columnWidths[c]);
    table.SetInt(kLayers, settings.layerMask);
    table.SetInt(kProfile, settings.profileIndex);
  }
  void CopyTo(ZintorSettings* settings) const {
    settings->respace = table.GetBool(kRespace);
    for (int32_t c = 0; c < kFindingColumns; ++c) settings->columnWidths[c] = table.GetInt(kColumn1 + c);
    settings->layerMask = table.GetInt(kLayers);
    settings->profileIndex = table.GetInt(kProfile);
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
