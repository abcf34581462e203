/*
 * Keeps every option of the plug-in's tasks in one table: each row ties a MorvaneSetting to its
 * settings-file key, its value type and its starting value, and gValues holds the current value of
 * each row. The static_asserts check at compile time that the rows match the enum one to one and
 * in order, so a setting can be used directly as a row index. InitSettings sets gTable to its
 * defaults, LoadSettings overwrites them from the settings file, the typed Get and Set functions
 * read and change them in between, and SaveSettings writes them back. gValues and gTable live at
 * namespace scope, so every task handler shares them for the whole process.
 */
#include "morvanesettings.h"

#include <cstddef>

#include "fcsettings.h"
#include "fcsettingstable.h"
#include "fcstring.h"

namespace {

// Turns a setting into the int32_t row index gTable expects; it is constexpr so the row
// initializers below can use it, e.g. V(MorvaneSetting::RespaceIfNecessary) is 1.
constexpr int32_t V(MorvaneSetting setting) { return static_cast<int32_t>(setting); }

// Every option of every task, in the order the keys are written to the settings file.
constexpr FCSettingRow kSettingRows[] = {
    {V(MorvaneSetting::Task), "QVMV_TASK", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::RespaceIfNecessary), "QVMV_RESPACE_IF_NECESSARY", FCSettingType::kBoolean, 1, nullptr},
    {V(MorvaneSetting::BeamedGroupsReorderStyle), "QVMV_BEAMEDGROUPS_REODER_STYLE", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::BeamedGroupsArticPlacement), "QVMV_BEAMEDGROUPS_ARTIC_PLACEMENT", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::BeamedGroupsArticStyleDigit), "QVMV_BEAMEDGROUPS_ARTIC_STYLEDIGIT", FCSettingType::kInteger, 1, nullptr},
    {V(MorvaneSetting::BeamedGroupsArticType), "QVMV_BEAMEDGROUPS_ARTIC_TYPE", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::BeamedGroupsArticKeep), "QVMV_BEAMEDGROUPS_ARTIC_KEEP", FCSettingType::kBoolean, 0, nullptr},
    {V(MorvaneSetting::BeamedGroupsArticMerge), "QVMV_BEAMEDGROUPS_ARTIC_MERGE", FCSettingType::kBoolean, 1, nullptr},
    {V(MorvaneSetting::BeamedGroupsSlurStyle), "QVMV_BEAMEDGROUPS_SLUR_STYLE", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::BeamedGroupsSlurStyleDigit), "QVMV_BEAMEDGROUPS_SLUR_STYLEDIGIT", FCSettingType::kInteger, 2, nullptr},
    {V(MorvaneSetting::BeamedGroupsSlurShape), "QVMV_BEAMEDGROUPS_SLUR_SHAPE", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::BeamedGroupsChordSymReplace), "QVMV_BEAMEDGROUPS_CHORDSYM_REPLACE", FCSettingType::kBoolean, 1, nullptr},
    {V(MorvaneSetting::BeamedGroupsChordSymAltBass), "QVMV_BEAMEDGROUPS_CHORDSYM_ALTBASS", FCSettingType::kBoolean, 0, nullptr},
    {V(MorvaneSetting::ChordsBreakStyle), "QVMV_CHORDS_BREAK_STYLE", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::DynamicsCarbonCopySource), "QVMV_DYNAMICS_CARBONCOPY_SOURCE", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::DynamicsCarbonCopyMusic), "QVMV_DYNAMICS_CARBONCOPY_MUSIC", FCSettingType::kBoolean, 1, nullptr},
    {V(MorvaneSetting::DynamicsCarbonCopyShrinkSmartShapes), "QVMV_DYNAMICS_CARBONCOPY_SHRINKSMARTSHAPES", FCSettingType::kBoolean, 1, nullptr},
    {V(MorvaneSetting::DynamicsCarbonCopyLayerAssign), "QVMV_DYNAMICS_CARBONCOPY_LAYERASSIGN", FCSettingType::kBoolean, 1, nullptr},
    {V(MorvaneSetting::DynamicsHairpinsType), "QVMV_DYNAMICS_HAIRPINS_TYPE", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::DynamicsHairpinsPadding), "QVMV_DYNAMICS_HAIRPINS_PADDING", FCSettingType::kInteger, 3, nullptr},
    {V(MorvaneSetting::DynamicsHairpinsVertPos), "QVMV_DYNAMICS_HAIRPINS_VERTPOS", FCSettingType::kInteger, 2, nullptr},
    {V(MorvaneSetting::DynamicsHairpinsCustomPos), "QVMV_DYNAMICS_HAIRPINS_CUSTOMPOS", FCSettingType::kInteger, -168, nullptr},
    {V(MorvaneSetting::DynamicsHairpinsMusic), "QVMV_DYNAMICS_HAIRPINS_MUSIC", FCSettingType::kBoolean, 1, nullptr},
    {V(MorvaneSetting::DynamicsHairpinsShrink), "QVMV_DYNAMICS_HAIRPINS_SHRINK", FCSettingType::kBoolean, 1, nullptr},
    {V(MorvaneSetting::DynamicsSwellsInverse), "QVMV_DYNAMICS_SWELLS_INVERSE", FCSettingType::kBoolean, 0, nullptr},
    {V(MorvaneSetting::DynamicsSwellsScope), "QVMV_DYNAMICS_SWELLS_SCOPE", FCSettingType::kInteger, 2, nullptr},
    {V(MorvaneSetting::DynamicsSwellsDuration), "QVMV_DYNAMICS_SWELLS_DURATION", FCSettingType::kInteger, 3, nullptr},
    {V(MorvaneSetting::DynamicsSwellsFocalPoint), "QVMV_DYNAMICS_SWELLS_FOCALPOINT", FCSettingType::kInteger, 50, nullptr},
    {V(MorvaneSetting::DynamicsSwellsPadding), "QVMV_DYNAMICS_SWELLS_PADDING", FCSettingType::kInteger, 5, nullptr},
    {V(MorvaneSetting::DynamicsSwellsVertPos), "QVMV_DYNAMICS_SWELLS_VERTPOS", FCSettingType::kInteger, 2, nullptr},
    {V(MorvaneSetting::DynamicsSwellsCustomPos), "QVMV_DYNAMICS_SWELLS_CUSTOMPOS", FCSettingType::kInteger, -168, nullptr},
    {V(MorvaneSetting::PerformanceArticPlacementStyle), "QVMV_PERFORMANCE_ARTIC_PLACEMENTSTYLE", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::PerformanceArticStyleDigit), "QVMV_PERFORMANCE_ARTIC_STYLEDIGIT", FCSettingType::kInteger, 1, nullptr},
    {V(MorvaneSetting::PerformanceArticDuration), "QVMV_PERFORMANCE_ARTIC_DURATION", FCSettingType::kInteger, 6, nullptr},
    {V(MorvaneSetting::PerformanceArticType), "QVMV_PERFORMANCE_ARTIC_TYPE", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::PerformanceArticKeep), "QVMV_PERFORMANCE_ARTIC_KEEP", FCSettingType::kBoolean, 0, nullptr},
    {V(MorvaneSetting::PerformanceArticMerge), "QVMV_PERFORMANCE_ARTIC_MERGE", FCSettingType::kBoolean, 1, nullptr},
    {V(MorvaneSetting::PerformanceArticTiedDuration), "QVMV_PERFORMANCE_ARTIC_TIEDDURATION", FCSettingType::kBoolean, 1, nullptr},
    {V(MorvaneSetting::PerformanceSlurStyle), "QVMV_PERFORMANCE_SLUR_STYLE", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::PerformanceSlurStyleDigit), "QVMV_PERFORMANCE_SLUR_STYLEDIGIT", FCSettingType::kInteger, 1, nullptr},
    {V(MorvaneSetting::PerformanceSlurDuration), "QVMV_PERFORMANCE_SLUR_DURATION", FCSettingType::kInteger, 6, nullptr},
    {V(MorvaneSetting::PerformanceSlurShape), "QVMV_PERFORMANCE_SLUR_SHAPE", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::PerformanceSlurIdenticalPitch), "QVMV_PERFORMANCE_SLUR_IDENTICALPITCH", FCSettingType::kBoolean, 1, nullptr},
    {V(MorvaneSetting::PerformanceSlurArticulation), "QVMV_PERFORMANCE_SLUR_ARTICULATION", FCSettingType::kBoolean, 0, nullptr},
    {V(MorvaneSetting::PerformanceSlurKeepExisting), "QVMV_PERFORMANCE_SLUR_KEEPEXISTING", FCSettingType::kBoolean, 0, nullptr},
    {V(MorvaneSetting::SequencesTwoStatesNumberString), "QVMV_SEQUENCES_TWOSTATES_NUMBERSTRING", FCSettingType::kText, 0, "3 3"},
    {V(MorvaneSetting::SequencesTwoStatesType), "QVMV_SEQUENCES_TWOSTATES_TYPE", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::SequencesTwoStatesGrouping), "QVMV_SEQUENCES_TWOSTATES_GROUPING", FCSettingType::kInteger, 1, nullptr},
    {V(MorvaneSetting::SequencesTwoStatesRest), "QVMV_SEQUENCES_TWOSTATES_REST", FCSettingType::kInteger, 1, nullptr},
    {V(MorvaneSetting::SequencesNumMeasuresCategoryIdx), "QVMV_SEQUENCES_NUMMEASURES_CATEGORYIDX", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::SequencesNumMeasuresCategoryName), "QVMV_SEQUENCES_NUMMEASURES_CATEGORYNAME", FCSettingType::kText, 0, ""},
    {V(MorvaneSetting::SequencesNumMeasuresProfile), "QVMV_SEQUENCES_NUMMEASURES_PROFILE", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::SequencesNumMeasuresReplace), "QVMV_SEQUENCES_NUMMEASURES_REPLACE", FCSettingType::kBoolean, 1, nullptr},
    {V(MorvaneSetting::SequencesNumStepsMethod), "QVMV_SEQUENCES_NUMSTEPS_METHOD", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::SequencesNumStepsMethodNumber), "QVMV_SEQUENCES_NUMSTEPS_METHODNUMBER", FCSettingType::kInteger, 2, nullptr},
    {V(MorvaneSetting::SequencesNumStepsCategoryIdx), "QVMV_SEQUENCES_NUMSTEPS_CATEGORYIDX", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::SequencesNumStepsCategoryName), "QVMV_SEQUENCES_NUMSTEPS_CATEGORYNAME", FCSettingType::kText, 0, ""},
    {V(MorvaneSetting::SequencesNumStepsProfile), "QVMV_SEQUENCES_NUMSTEPS_PROFILE", FCSettingType::kInteger, 0, nullptr},
    {V(MorvaneSetting::SequencesNumStepsReplace), "QVMV_SEQUENCES_NUMSTEPS_REPLACE", FCSettingType::kBoolean, 1, nullptr},
};

// Count is the enumerator after the last setting, so its value is the number of settings and sizes
// both the value array and the table.
constexpr size_t kSettingCount = static_cast<size_t>(MorvaneSetting::Count);
// Adding an enumerator without a row, or a row without an enumerator, stops the build here instead
// of shifting every later key onto the wrong value.
static_assert(sizeof kSettingRows / sizeof kSettingRows[0] == kSettingCount, "one row per setting");

// The count check cannot see rows that are present but out of order; this walk checks that the row
// at index i names setting i.
constexpr bool RowsFollowTheEnum() {
  for (size_t i = 0; i < kSettingCount; ++i) {
    // For example, the row at index 1 must carry V(RespaceIfNecessary), which is 1; swapping two
    // rows makes this false and fails the assert below.
    if (static_cast<size_t>(kSettingRows[i].value) != i) return false;
  }
  return true;
}
// Because of this assert, gTable can find a setting's row by its value alone, with no search.
static_assert(RowsFollowTheEnum(), "row i holds setting i");

// The window's placement, written before the table's keys.
constexpr FCPlacementKeys kPlacementKeys = {"QVMV_WINDOWX", "QVMV_WINDOWY", "QVMV_WINDOWWIDTH", "QVMV_WINDOWHEIGHT"};

// Not a row of gTable, so LoadSettings and SaveSettings never read or write it; only
// ReadWindowShadeOption uses it.
constexpr const char* kWindowShadeKey = "QVMORVANE_WINDOWSHADE";

// One slot per row, indexed like kSettingRows; gTable reads and writes the values here.
FCSettingValue gValues[kSettingCount];
// gValues is defined before gTable in this file, so it exists before gTable's constructor runs.
// Both counts are kSettingCount, so the table and its storage always have the same length.
FCSettingsTable gTable(kSettingRows, static_cast<int32_t>(kSettingCount), gValues, static_cast<int32_t>(kSettingCount));

}  // namespace

// Each accessor only maps the setting to its row index; type checks and the fallback for a
// mismatched type happen inside gTable.
int32_t GetSettingInt(MorvaneSetting setting) { return gTable.GetInt(V(setting)); }
void SetSettingInt(MorvaneSetting setting, int32_t value) { gTable.SetInt(V(setting), value); }
bool GetSettingBool(MorvaneSetting setting) { return gTable.GetBool(V(setting)); }
void SetSettingBool(MorvaneSetting setting, bool value) { gTable.SetBool(V(setting), value); }
// The returned reference belongs to gTable; a caller that must keep the text past a later
// SetSettingText or LoadSettings should copy it.
const FCString& GetSettingText(MorvaneSetting setting) { return gTable.GetText(V(setting)); }
void SetSettingText(MorvaneSetting setting, const FCString& value) { gTable.SetText(V(setting), value); }

// Gives every slot of gValues its row's starting value; reading a setting before this runs gets
// whatever the slot held before.
void InitSettings() { gTable.Init(); }

// gTable goes in by pointer because loading overwrites its values; the same placement keys are
// used by SaveSettings, so a placement written there is found again here.
void LoadSettings(__FCUserWindow* window) { LoadSettingsFromFile(&gTable, window, kPlacementKeys); }

// The window is const because saving only reads its placement; the table goes in by reference as
// it is only read.
void SaveSettings(const __FCUserWindow* window) { SaveSettingsToFile(gTable, window, kPlacementKeys, false); }

// Reads the flag fresh from the options file on each call; nothing here caches it.
bool ReadWindowShadeOption() { return ReadOptionsFlag(kWindowShadeKey); }
