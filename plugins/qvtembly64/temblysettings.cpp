/*
 * Keeps the window's options in gTemblyOptions and moves them to and from the settings file
 * through a table of six keyed rows. Each function builds a scratch TemblyTable, whose
 * FCSettingValue array holds the values between the options and the file. Values are clamped to
 * the percent range whenever they return to the options. Loading first seeds the table from the
 * current options, then reads the file and the window placement. Saving writes the placement and
 * the six values into the settings pairs, then writes the file.
 */
#include "temblysettings.h"

#include <iterator>

#include "fcsettings.h"
#include "fcsettingstable.h"

TemblyOptions gTemblyOptions;

namespace {

enum TemblyValue : int32_t {
  kUseVelocityValue,
  kVelocityValue,
  kUseStartTimeValue,
  kStartTimeValue,
  kUseEndTimeValue,
  kEndTimeValue,
  kTemblyValueCount
};

// In the order the keys are written.
constexpr FCSettingRow kTemblyRows[] = {
    {kUseVelocityValue, "QVTEMBLY_USEVELOCITY", FCSettingType::kBoolean, 1, nullptr},
    {kVelocityValue, "QVTEMBLY_VELOCITY", FCSettingType::kInteger, 100, nullptr},
    {kUseStartTimeValue, "QVTEMBLY_USESTARTTIME", FCSettingType::kBoolean, 1, nullptr},
    {kStartTimeValue, "QVTEMBLY_STARTTIME", FCSettingType::kInteger, 100, nullptr},
    {kUseEndTimeValue, "QVTEMBLY_USEENDTIME", FCSettingType::kBoolean, 1, nullptr},
    {kEndTimeValue, "QVTEMBLY_ENDTIME", FCSettingType::kInteger, 100, nullptr},
};

constexpr FCPlacementKeys kTemblyPlacementKeys = {"QVTEMBLY_WINDOWX2", "QVTEMBLY_WINDOWY2", "QVTEMBLY_WINDOWWIDTH2",
                                                  "QVTEMBLY_WINDOWHEIGHT2"};

// The table over a scratch copy of the values, filled from and into gTemblyOptions.
struct TemblyTable {
  FCSettingValue values[kTemblyValueCount];
  // The table works over the values array declared just above, so that member must come first.
  FCSettingsTable table{kTemblyRows, static_cast<int32_t>(std::size(kTemblyRows)), values, kTemblyValueCount};

  void FromOptions() {
    const TemblyOptions& o = gTemblyOptions;
    table.SetBool(kUseVelocityValue, o.useVelocity);
    table.SetInt(kVelocityValue, o.velocity);
    table.SetBool(kUseStartTimeValue, o.useStartTime);
    table.SetInt(kStartTimeValue, o.startTime);
    table.SetBool(kUseEndTimeValue, o.useEndTime);
    table.SetInt(kEndTimeValue, o.endTime);
  }

  void ToOptions() const {
    TemblyOptions& o = gTemblyOptions;
    o.useVelocity = table.GetBool(kUseVelocityValue);
    o.velocity = tembly::ClampPercent(table.GetInt(kVelocityValue));
    o.useStartTime = table.GetBool(kUseStartTimeValue);
    o.startTime = tembly::ClampPercent(table.GetInt(kStartTimeValue));
    o.useEndTime = table.GetBool(kUseEndTimeValue);
    o.endTime = tembly::ClampPercent(table.GetInt(kEndTimeValue));
  }
};

}  // namespace

int32_t tembly::ClampPercent(int32_t percent) {
  // Values below kMinPercent become kMinPercent, and values above kMaxPercent become kMaxPercent;
  // any value in between is kept.
  return percent < kMinPercent ? kMinPercent : percent > kMaxPercent ? kMaxPercent : percent;
}

void InitTemblySettings() {
  TemblyTable settings;
  // The table's Init result goes to the options through ToOptions, clamped like every other load.
  settings.table.Init();
  settings.ToOptions();
}

void LoadTemblySettings(__FCUserWindow* window) {
  TemblyTable settings;
  // Seeding from the options before the file is read gives the table its starting values.
  settings.FromOptions();
  LoadSettingsFromFile(&settings.table, window, kTemblyPlacementKeys);
  settings.ToOptions();
}

void SaveTemblySettings(const __FCUserWindow* window) {
  FCSettingsPairs* pairs = LoadSettingsFile(true);
  // Without the settings pairs nothing is written.
  if (!pairs) return;
  TemblyTable settings;
  settings.FromOptions();
  SaveWindowPlacement(pairs, window, kTemblyPlacementKeys);
  settings.table.Store(pairs, false);
  pairs->SaveToPrefsFile();
  // The pairs from LoadSettingsFile are deleted here once the file is written.
  delete pairs;
}
