#include "morvanesettings.h"

#include <cstddef>

#include "fcsettings.h"
#include "fcstring.h"
#include "fcuserwindow.h"
#include "fcwindowsettings.h"

namespace {

enum class SettingType { kInteger, kBoolean, kText };

struct SettingRow {
  MorvaneSetting setting;
  const char* key;
  SettingType type;
  int32_t defaultNumber;    // integers; 1 or 0 for booleans
  const char* defaultText;  // texts only
};

// Every option of every task, in the order the keys are written to the settings file.
constexpr SettingRow kSettingRows[] = {
    {MorvaneSetting::Task, "QVMV_TASK", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::RespaceIfNecessary, "QVMV_RESPACE_IF_NECESSARY", SettingType::kBoolean, 1, nullptr},
    {MorvaneSetting::BeamedGroupsReorderStyle, "QVMV_BEAMEDGROUPS_REODER_STYLE", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::BeamedGroupsArticPlacement, "QVMV_BEAMEDGROUPS_ARTIC_PLACEMENT", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::BeamedGroupsArticStyleDigit, "QVMV_BEAMEDGROUPS_ARTIC_STYLEDIGIT", SettingType::kInteger, 1, nullptr},
    {MorvaneSetting::BeamedGroupsArticType, "QVMV_BEAMEDGROUPS_ARTIC_TYPE", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::BeamedGroupsArticKeep, "QVMV_BEAMEDGROUPS_ARTIC_KEEP", SettingType::kBoolean, 0, nullptr},
    {MorvaneSetting::BeamedGroupsArticMerge, "QVMV_BEAMEDGROUPS_ARTIC_MERGE", SettingType::kBoolean, 1, nullptr},
    {MorvaneSetting::BeamedGroupsSlurStyle, "QVMV_BEAMEDGROUPS_SLUR_STYLE", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::BeamedGroupsSlurStyleDigit, "QVMV_BEAMEDGROUPS_SLUR_STYLEDIGIT", SettingType::kInteger, 2, nullptr},
    {MorvaneSetting::BeamedGroupsSlurShape, "QVMV_BEAMEDGROUPS_SLUR_SHAPE", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::BeamedGroupsChordSymReplace, "QVMV_BEAMEDGROUPS_CHORDSYM_REPLACE", SettingType::kBoolean, 1, nullptr},
    {MorvaneSetting::BeamedGroupsChordSymAltBass, "QVMV_BEAMEDGROUPS_CHORDSYM_ALTBASS", SettingType::kBoolean, 0, nullptr},
    {MorvaneSetting::ChordsBreakStyle, "QVMV_CHORDS_BREAK_STYLE", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::DynamicsCarbonCopySource, "QVMV_DYNAMICS_CARBONCOPY_SOURCE", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::DynamicsCarbonCopyMusic, "QVMV_DYNAMICS_CARBONCOPY_MUSIC", SettingType::kBoolean, 1, nullptr},
    {MorvaneSetting::DynamicsCarbonCopyShrinkSmartShapes, "QVMV_DYNAMICS_CARBONCOPY_SHRINKSMARTSHAPES", SettingType::kBoolean, 1, nullptr},
    {MorvaneSetting::DynamicsCarbonCopyLayerAssign, "QVMV_DYNAMICS_CARBONCOPY_LAYERASSIGN", SettingType::kBoolean, 1, nullptr},
    {MorvaneSetting::DynamicsHairpinsType, "QVMV_DYNAMICS_HAIRPINS_TYPE", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::DynamicsHairpinsPadding, "QVMV_DYNAMICS_HAIRPINS_PADDING", SettingType::kInteger, 3, nullptr},
    {MorvaneSetting::DynamicsHairpinsVertPos, "QVMV_DYNAMICS_HAIRPINS_VERTPOS", SettingType::kInteger, 2, nullptr},
    {MorvaneSetting::DynamicsHairpinsCustomPos, "QVMV_DYNAMICS_HAIRPINS_CUSTOMPOS", SettingType::kInteger, -168, nullptr},
    {MorvaneSetting::DynamicsHairpinsMusic, "QVMV_DYNAMICS_HAIRPINS_MUSIC", SettingType::kBoolean, 1, nullptr},
    {MorvaneSetting::DynamicsHairpinsShrink, "QVMV_DYNAMICS_HAIRPINS_SHRINK", SettingType::kBoolean, 1, nullptr},
    {MorvaneSetting::DynamicsSwellsInverse, "QVMV_DYNAMICS_SWELLS_INVERSE", SettingType::kBoolean, 0, nullptr},
    {MorvaneSetting::DynamicsSwellsScope, "QVMV_DYNAMICS_SWELLS_SCOPE", SettingType::kInteger, 2, nullptr},
    {MorvaneSetting::DynamicsSwellsDuration, "QVMV_DYNAMICS_SWELLS_DURATION", SettingType::kInteger, 3, nullptr},
    {MorvaneSetting::DynamicsSwellsFocalPoint, "QVMV_DYNAMICS_SWELLS_FOCALPOINT", SettingType::kInteger, 50, nullptr},
    {MorvaneSetting::DynamicsSwellsPadding, "QVMV_DYNAMICS_SWELLS_PADDING", SettingType::kInteger, 5, nullptr},
    {MorvaneSetting::DynamicsSwellsVertPos, "QVMV_DYNAMICS_SWELLS_VERTPOS", SettingType::kInteger, 2, nullptr},
    {MorvaneSetting::DynamicsSwellsCustomPos, "QVMV_DYNAMICS_SWELLS_CUSTOMPOS", SettingType::kInteger, -168, nullptr},
    {MorvaneSetting::PerformanceArticPlacementStyle, "QVMV_PERFORMANCE_ARTIC_PLACEMENTSTYLE", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::PerformanceArticStyleDigit, "QVMV_PERFORMANCE_ARTIC_STYLEDIGIT", SettingType::kInteger, 1, nullptr},
    {MorvaneSetting::PerformanceArticDuration, "QVMV_PERFORMANCE_ARTIC_DURATION", SettingType::kInteger, 6, nullptr},
    {MorvaneSetting::PerformanceArticType, "QVMV_PERFORMANCE_ARTIC_TYPE", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::PerformanceArticKeep, "QVMV_PERFORMANCE_ARTIC_KEEP", SettingType::kBoolean, 0, nullptr},
    {MorvaneSetting::PerformanceArticMerge, "QVMV_PERFORMANCE_ARTIC_MERGE", SettingType::kBoolean, 1, nullptr},
    {MorvaneSetting::PerformanceArticTiedDuration, "QVMV_PERFORMANCE_ARTIC_TIEDDURATION", SettingType::kBoolean, 1, nullptr},
    {MorvaneSetting::PerformanceSlurStyle, "QVMV_PERFORMANCE_SLUR_STYLE", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::PerformanceSlurStyleDigit, "QVMV_PERFORMANCE_SLUR_STYLEDIGIT", SettingType::kInteger, 1, nullptr},
    {MorvaneSetting::PerformanceSlurDuration, "QVMV_PERFORMANCE_SLUR_DURATION", SettingType::kInteger, 6, nullptr},
    {MorvaneSetting::PerformanceSlurShape, "QVMV_PERFORMANCE_SLUR_SHAPE", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::PerformanceSlurIdenticalPitch, "QVMV_PERFORMANCE_SLUR_IDENTICALPITCH", SettingType::kBoolean, 1, nullptr},
    {MorvaneSetting::PerformanceSlurArticulation, "QVMV_PERFORMANCE_SLUR_ARTICULATION", SettingType::kBoolean, 0, nullptr},
    {MorvaneSetting::PerformanceSlurKeepExisting, "QVMV_PERFORMANCE_SLUR_KEEPEXISTING", SettingType::kBoolean, 0, nullptr},
    {MorvaneSetting::SequencesTwoStatesNumberString, "QVMV_SEQUENCES_TWOSTATES_NUMBERSTRING", SettingType::kText, 0, "3 3"},
    {MorvaneSetting::SequencesTwoStatesType, "QVMV_SEQUENCES_TWOSTATES_TYPE", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::SequencesTwoStatesGrouping, "QVMV_SEQUENCES_TWOSTATES_GROUPING", SettingType::kInteger, 1, nullptr},
    {MorvaneSetting::SequencesTwoStatesRest, "QVMV_SEQUENCES_TWOSTATES_REST", SettingType::kInteger, 1, nullptr},
    {MorvaneSetting::SequencesNumMeasuresCategoryIdx, "QVMV_SEQUENCES_NUMMEASURES_CATEGORYIDX", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::SequencesNumMeasuresCategoryName, "QVMV_SEQUENCES_NUMMEASURES_CATEGORYNAME", SettingType::kText, 0, ""},
    {MorvaneSetting::SequencesNumMeasuresProfile, "QVMV_SEQUENCES_NUMMEASURES_PROFILE", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::SequencesNumMeasuresReplace, "QVMV_SEQUENCES_NUMMEASURES_REPLACE", SettingType::kBoolean, 1, nullptr},
    {MorvaneSetting::SequencesNumStepsMethod, "QVMV_SEQUENCES_NUMSTEPS_METHOD", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::SequencesNumStepsMethodNumber, "QVMV_SEQUENCES_NUMSTEPS_METHODNUMBER", SettingType::kInteger, 2, nullptr},
    {MorvaneSetting::SequencesNumStepsCategoryIdx, "QVMV_SEQUENCES_NUMSTEPS_CATEGORYIDX", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::SequencesNumStepsCategoryName, "QVMV_SEQUENCES_NUMSTEPS_CATEGORYNAME", SettingType::kText, 0, ""},
    {MorvaneSetting::SequencesNumStepsProfile, "QVMV_SEQUENCES_NUMSTEPS_PROFILE", SettingType::kInteger, 0, nullptr},
    {MorvaneSetting::SequencesNumStepsReplace, "QVMV_SEQUENCES_NUMSTEPS_REPLACE", SettingType::kBoolean, 1, nullptr},
};

constexpr size_t kSettingCount = static_cast<size_t>(MorvaneSetting::Count);
static_assert(sizeof kSettingRows / sizeof kSettingRows[0] == kSettingCount, "one row per setting");

constexpr bool RowsFollowTheEnum() {
  for (size_t i = 0; i < kSettingCount; ++i) {
    if (static_cast<size_t>(kSettingRows[i].setting) != i) return false;
  }
  return true;
}
static_assert(RowsFollowTheEnum(), "row i holds setting i");

// The window's placement, written before the table's keys.
constexpr FCPlacementKeys kPlacementKeys = {"QVMV_WINDOWX", "QVMV_WINDOWY", "QVMV_WINDOWWIDTH", "QVMV_WINDOWHEIGHT"};

constexpr const char* kWindowShadeKey = "QVMORVANE_WINDOWSHADE";

struct SettingValue {
  int32_t number = 0;
  FCString text;
};

SettingValue gValues[kSettingCount];
const FCString gNoText;

const SettingRow* RowOf(MorvaneSetting setting, SettingType type) {
  const auto index = static_cast<size_t>(setting);
  if (index >= kSettingCount || kSettingRows[index].type != type) return nullptr;
  return &kSettingRows[index];
}

SettingValue& ValueOf(const SettingRow* row) { return gValues[static_cast<size_t>(row->setting)]; }

}  // namespace

int32_t GetSettingInt(MorvaneSetting setting) {
  const SettingRow* row = RowOf(setting, SettingType::kInteger);
  return row ? ValueOf(row).number : 0;
}

void SetSettingInt(MorvaneSetting setting, int32_t value) {
  if (const SettingRow* row = RowOf(setting, SettingType::kInteger)) ValueOf(row).number = value;
}

bool GetSettingBool(MorvaneSetting setting) {
  const SettingRow* row = RowOf(setting, SettingType::kBoolean);
  return row && ValueOf(row).number != 0;
}

void SetSettingBool(MorvaneSetting setting, bool value) {
  if (const SettingRow* row = RowOf(setting, SettingType::kBoolean)) ValueOf(row).number = value ? 1 : 0;
}

const FCString& GetSettingText(MorvaneSetting setting) {
  const SettingRow* row = RowOf(setting, SettingType::kText);
  return row ? ValueOf(row).text : gNoText;
}

void SetSettingText(MorvaneSetting setting, const FCString& value) {
  if (const SettingRow* row = RowOf(setting, SettingType::kText)) ValueOf(row).text.SetString(&value);
}

void InitSettings() {
  for (const SettingRow& row : kSettingRows) {
    SettingValue& value = ValueOf(&row);
    value.number = row.defaultNumber;
    value.text.SetCStr(row.defaultText ? row.defaultText : "");
  }
}

void LoadSettings(__FCUserWindow* window) {
  FCSettingsPairs* pairs = LoadSettingsFile(true);
  if (!pairs) return;
  LoadWindowPlacement(pairs, window, kPlacementKeys);
  for (const SettingRow& row : kSettingRows) {
    SettingValue& value = ValueOf(&row);
    switch (row.type) {
      case SettingType::kInteger:
        pairs->GetInt(row.key, &value.number);
        break;
      case SettingType::kBoolean: {
        bool flag = false;
        if (pairs->GetBool(row.key, &flag)) value.number = flag ? 1 : 0;
        break;
      }
      case SettingType::kText:
        pairs->GetString(row.key, &value.text);
        break;
    }
  }
  delete pairs;
}

void SaveSettings(const __FCUserWindow* window) {
  FCSettingsPairs* pairs = LoadSettingsFile(true);
  if (!pairs) pairs = new FCSettingsPairs;
  SaveWindowPlacement(pairs, window, kPlacementKeys);
  for (const SettingRow& row : kSettingRows) {
    SettingValue& value = ValueOf(&row);
    switch (row.type) {
      case SettingType::kInteger:
        pairs->SetInt(row.key, value.number);
        break;
      case SettingType::kBoolean:
        pairs->SetBool(row.key, value.number != 0);
        break;
      case SettingType::kText:
        pairs->SetString(row.key, &value.text);
        break;
    }
  }
  // A failed write keeps the file as it was; the user is not told.
  pairs->SaveToPrefsFile();
  delete pairs;
}

bool ReadWindowShadeOption() { return ReadOptionsFlag(kWindowShadeKey); }
