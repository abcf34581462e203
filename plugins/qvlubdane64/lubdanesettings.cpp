/*
 * Keeps the plug-in's options in the global gLubdaneOptions and moves them through a settings
 * table. Each entry point builds a LubdaneTable on the stack and copies values between the globals
 * and the table's scratch slots. Between those copies, the table resets, reads or writes the
 * values. The rows tie each slot to its key, type and default. The enum gives the slot numbers,
 * and kLubdaneValueCount sizes the scratch array.
 */
#include "lubdanesettings.h"

#include <iterator>

#include "fcsettingstable.h"

// As a global this starts zero-filled, until InitSettings copies in the defaults.
LubdaneOptions gLubdaneOptions;

namespace {

// Slot numbers for the scratch values; each row names its slot, and the enum's order must match
// the order of the FCSettingRow table.
enum LubdaneValue : int32_t {
  kScopeValue,
  kSpacingModeValue,
  kUseSingleValue,
  kSingleReferenceValue,
  kSingleWidthValue,
  kUseMMRestValue,
  kScalingFactorValue,
  kUseDurationsValue,
  kMMReferenceValue,
  kLubdaneValueCount
};

// In the order the keys are written.
constexpr FCSettingRow kLubdaneRows[] = {
    {kScopeValue, "QVTRELQ_PROCESSINGMODE", FCSettingType::kInteger, 0, nullptr},
    {kSpacingModeValue, "QVTRELQ_SPACINGMODE", FCSettingType::kInteger, 0, nullptr},
    {kUseSingleValue, "QVTRELQ_USESINGLERESTSPACING", FCSettingType::kBoolean, 1, nullptr},
    {kSingleReferenceValue, "QVTRELQ_SINGLERESTREFERENCE", FCSettingType::kInteger, 4, nullptr},
    {kSingleWidthValue, "QVTRELQ_DEFAULTSINGLEWIDTH", FCSettingType::kInteger, 480, nullptr},
    {kUseMMRestValue, "QVTRELQ_USEMMRESTSPACING", FCSettingType::kBoolean, 1, nullptr},
    {kScalingFactorValue, "QVTRELQ_MMRESTSCALINGFACTOR", FCSettingType::kFloat, 0, "1.3"},
    {kUseDurationsValue, "QVTRELQ_USEMMDURATIONSPACING", FCSettingType::kBoolean, 1, nullptr},
    {kMMReferenceValue, "QVTRELQ_MMRESTREFERENCE", FCSettingType::kInteger, 2, nullptr},
};

// Position only: the window keeps its template's size.
constexpr FCPlacementKeys kLubdanePlacementKeys = {"QVTRELQ_WINDOWX", "QVTRELQ_WINDOWY", nullptr, nullptr};

// The table over a scratch copy of the values, filled from and into gLubdaneOptions.
struct LubdaneTable {
  // Declared before table, so the array already exists when table is built over it; members are
  // initialized in declaration order.
  FCSettingValue values[kLubdaneValueCount];
  FCSettingsTable table{kLubdaneRows, static_cast<int32_t>(std::size(kLubdaneRows)), values, kLubdaneValueCount};

  void FromOptions() {
    const LubdaneOptions& o = gLubdaneOptions;
    table.SetInt(kScopeValue, o.scope);
    table.SetInt(kSpacingModeValue, o.spacingMode);
    table.SetBool(kUseSingleValue, o.useSingleRestSpacing);
    table.SetInt(kSingleReferenceValue, o.singleRestReference);
    table.SetInt(kSingleWidthValue, o.defaultSingleWidth);
    table.SetBool(kUseMMRestValue, o.useMMRestSpacing);
    table.SetFloat(kScalingFactorValue, o.mmRestScalingFactor);
    table.SetBool(kUseDurationsValue, o.useMMDurationSpacing);
    table.SetInt(kMMReferenceValue, o.mmRestReference);
  }

  void ToOptions() const {
    LubdaneOptions& o = gLubdaneOptions;
    o.scope = table.GetInt(kScopeValue);
    o.spacingMode = table.GetInt(kSpacingModeValue);
    o.useSingleRestSpacing = table.GetBool(kUseSingleValue);
    o.singleRestReference = table.GetInt(kSingleReferenceValue);
    o.defaultSingleWidth = table.GetInt(kSingleWidthValue);
    o.useMMRestSpacing = table.GetBool(kUseMMRestValue);
    o.mmRestScalingFactor = table.GetFloat(kScalingFactorValue);
    o.useMMDurationSpacing = table.GetBool(kUseDurationsValue);
    o.mmRestReference = table.GetInt(kMMReferenceValue);
  }
};

}  // namespace

// Init gives each slot its row's default (for example 480 for the single width, "1.3" for the
// scaling factor), and ToOptions then copies those into the globals.
void InitSettings() {
  LubdaneTable settings;
  settings.table.Init();
  settings.ToOptions();
}

void LoadSettings(__FCUserWindow* window) {
  LubdaneTable settings;
  // The slots are filled first, so with no prefs file ToOptions copies back the options unchanged.
  settings.FromOptions();
  LoadSettingsFromFile(&settings.table, window, kLubdanePlacementKeys);
  settings.ToOptions();
}

void SaveSettings(const __FCUserWindow* window) {
  LubdaneTable settings;
  // The globals are only read here, so saving leaves the options as they are.
  settings.FromOptions();
  SaveSettingsToFile(settings.table, window, kLubdanePlacementKeys, false);
}
