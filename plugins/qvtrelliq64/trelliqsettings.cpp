/*
 * Keeps the plug-in's saved settings in one file-scope table: each row ties a stored key to a
 * TrelliqSetting index, a type and a default, and the values live in an array indexed by that
 * setting. The typed getters and setters only convert the enum and pass it to the table, so every
 * task reads and writes the same shared values. LoadSettings and SaveSettings hand the table, the
 * window and the four placement keys to the shared settings-file routines. The window-shade and
 * macro-friendly keys sit outside the table, and ReadDisplayOptions reads them straight from the
 * file's key pairs.
 */
#include "trelliqsettings.h"

#include <cstddef>

#include "fcsettings.h"
#include "fcsettingstable.h"
#include "fcstring.h"

namespace {

// This is constexpr so that the table's initializer can use it; the enum value is both the row's
// value index and the array index.
constexpr int32_t V(TrelliqSetting setting) { return static_cast<int32_t>(setting); }

// Every key in the order it is read and written. The FROMVOICE_ keys come after the FROMVOICES_
// keys that feed the same values, so they win on loading when the two differ.
constexpr FCSettingRow kSettingRows[] = {
    {V(TrelliqSetting::Task), "QVTRELQ_TASK", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::RespaceIfNecessary), "QVTRELQ_RESPACE_IF_NECESSARY", FCSettingType::kBoolean, 1, nullptr},
    {V(TrelliqSetting::LayersCopySource), "QVTRELQ_LAYERS_COPY_SOURCE", FCSettingType::kInteger, 1, nullptr},
    {V(TrelliqSetting::LayersCopyDestination), "QVTRELQ_LAYERS_COPY_DESTINATION", FCSettingType::kInteger, 2, nullptr},
    {V(TrelliqSetting::LayersCopyOverwrite), "QVTRELQ_LAYERS_COPY_OVERWRITE", FCSettingType::kBoolean, 0, nullptr},
    {V(TrelliqSetting::LayersCopyExpressions), "QVTRELQ_LAYERS_COPY_EXPRESSIONS", FCSettingType::kBoolean, 0, nullptr},
    {V(TrelliqSetting::LayersMoveSource), "QVTRELQ_LAYERS_MOVE_SOURCE", FCSettingType::kInteger, 1, nullptr},
    {V(TrelliqSetting::LayersMoveDestination), "QVTRELQ_LAYERS_MOVE_DESTINATION", FCSettingType::kInteger, 2, nullptr},
    {V(TrelliqSetting::LayersMoveExistingContents), "QVTRELQ_LAYERS_MOVE_EXISTINGCONTENTS", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::LayersSwapLayerList), "QVTRELQ_LAYERS_SWAP_LAYERLIST", FCSettingType::kInteger, 3, nullptr},
    {V(TrelliqSetting::LayersRemoveLayerList), "QVTRELQ_LAYERS_REMOVE_LAYERLIST", FCSettingType::kInteger, 1, nullptr},
    {V(TrelliqSetting::LayersRemoveExpression), "QVTRELQ_LAYERS_REMOVE_EXPRESSION", FCSettingType::kBoolean, 1, nullptr},
    {V(TrelliqSetting::LayersKeepLayerList), "QVTRELQ_LAYERS_KEEP_LAYERLIST", FCSettingType::kInteger, 1, nullptr},
    {V(TrelliqSetting::LayersKeepExpression), "QVTRELQ_LAYERS_KEEP_EXPRESSION", FCSettingType::kBoolean, 1, nullptr},
    {V(TrelliqSetting::LayersMergeRemoveUnisons), "QVTRELQ_LAYERS_MERGE_REMOVEUNISONS", FCSettingType::kBoolean, 1, nullptr},
    {V(TrelliqSetting::LayersMergeCenter1LayerRests), "QVTRELQ_LAYERS_MERGE_CENTER1LAYERRESTS", FCSettingType::kBoolean, 1, nullptr},
    {V(TrelliqSetting::LayersSplitCenterRests), "QVTRELQ_LAYERS_SPLIT_CENTERRESTS", FCSettingType::kBoolean, 1, nullptr},
    {V(TrelliqSetting::LayersSplitDuplicateUnisons), "QVTRELQ_LAYERS_SPLIT_DUPLICATEUNISONS", FCSettingType::kBoolean, 1, nullptr},
    {V(TrelliqSetting::LayersSplitSimplifyRests), "QVTRELQ_LAYERS_SPLIT_SIMPLIFYRESTS", FCSettingType::kBoolean, 1, nullptr},
    {V(TrelliqSetting::LayersSplitVoicesKeepStemDir), "QVTRELQ_LAYERS_SPLITVOICES_KEEPSTEMDIR", FCSettingType::kBoolean, 1, nullptr},
    {V(TrelliqSetting::StavesMergeMode), "QVTRELQ_STAVES_MERGE_MODE", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::StavesMergeRemoveSource), "QVTRELQ_STAVES_MERGE_REMOVESOURCE", FCSettingType::kBoolean, 1, nullptr},
    {V(TrelliqSetting::StavesMergeLayer1Source), "QVTRELQ_STAVES_MERGE_LAYER1SOURCE", FCSettingType::kBoolean, 0, nullptr},
    {V(TrelliqSetting::StavesMergeDestination), "QVTRELQ_STAVES_MERGE_DESTINATION", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::StavesMergeSortLayers), "QVTRELQ_STAVES_MERGE_SORTLAYERS", FCSettingType::kBoolean, 1, nullptr},
    {V(TrelliqSetting::StavesSplitMode), "QVTRELQ_STAVES_SPLIT_MODE", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::StavesSplitSingleUnisons), "QVTRELQ_STAVES_SPLIT_SINGLEUNISONS", FCSettingType::kBoolean, 1, nullptr},
    {V(TrelliqSetting::StavesSplitDirection), "QVTRELQ_STAVES_SPLIT_DIRECTION", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::StavesSplitSimplification), "QVTRELQ_STAVES_SPLIT_SIMPLIFICATION", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::StavesFromLayerDirection), "QVTRELQ_STAVES_FROMLAYER_DIRECTION", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::StavesFromVoicesDirection), "QVTRELQ_STAVES_FROMVOICES_DIRECTION", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::StavesFromVoicesSingleUnisons), "QVTRELQ_STAVES_FROMVOICES_SINGLEUNISONS", FCSettingType::kBoolean, 0, nullptr},
    {V(TrelliqSetting::StavesToLayerDestination), "QVTRELQ_STAVES_TOLAYER_DESTINATION", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::StavesToLayerSortOrder), "QVTRELQ_STAVES_TOLAYER_SORTORDER", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::StavesFromVoicesDirection), "QVTRELQ_STAVES_FROMVOICE_DIRECTION", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::StavesFromVoicesSingleUnisons), "QVTRELQ_STAVES_FROMVOICE_SINGLEUNISONS", FCSettingType::kBoolean, 0, nullptr},
    {V(TrelliqSetting::StavesSwapRetainClefs), "QVTRELQ_STAVES_SWAP_RETAINCLEFS", FCSettingType::kBoolean, 1, nullptr},
    {V(TrelliqSetting::ChordLinesWorkingLayers), "QVTRELQ_CHORDLINES_WORKINGLAYERS", FCSettingType::kInteger, 15, nullptr},
    {V(TrelliqSetting::ChordLinesProcessMode), "QVTRELQ_KEY_CHORDLINES_PROCESSMODE", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::ChordLinesProcessModeNoSingle), "QVTRELQ_KEY_CHORDLINES_PROCESSMODE_NOSINGLE", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::ChordLinesAddInterval), "QVTRELQ_CHORDLINES_ADD_INTERVAL", FCSettingType::kInteger, 1, nullptr},
    {V(TrelliqSetting::ChordLinesAddReference), "QVTRELQ_CHORDLINES_ADD_REFERENCE", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::ChordLinesDeleteMode), "QVTRELQ_CHORDLINES_DELETE_MODE", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::ChordLinesDeleteCustomText), "QVTRELQ_CHORDLINES_DELETE_CUSTOMTEXT", FCSettingType::kText, 0, "1"},
    {V(TrelliqSetting::ChordLinesDropMode), "QVTRELQ_CHORDLINES_DROP_MODE", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::ChordLinesDropRequire4), "QVTRELQ_CHORDLINES_DROP_REQUIRE4", FCSettingType::kBoolean, 1, nullptr},
    {V(TrelliqSetting::ChordLinesKeepLine), "QVTRELQ_CHORDLINES_KEEP_LINE", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::ChordLinesKeepCustomText), "QVTRELQ_CHORDLINES_KEEP_CUSTOMTEXT", FCSettingType::kText, 0, "1"},
    {V(TrelliqSetting::ChordLinesRotateDirection), "QVTRELQ_CHORDLINES_ROTATE_DIRECTION", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::ChordLinesTransposeMode), "QVTRELQ_CHORDLINES_TRANSPOSE_MODE", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::ChordLinesTransposeCustomText), "QVTRELQ_CHORDLINES_TRANSPOSE_CUSTOMTEXT", FCSettingType::kText, 0, "1"},
    {V(TrelliqSetting::ChordLinesTransposeInterval), "QVTRELQ_CHORDLINES_TRANSPOSE_INTERVAL", FCSettingType::kInteger, 6, nullptr},
    {V(TrelliqSetting::ChordLinesTransposeDirection), "QVTRELQ_CHORDLINES_TRANSPOSE_DIRECTION", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::ChordLinesSplitDirection), "QVTRELQ_CHORDLINES_SPLIT_DIRECTION", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::PercLinesWorkingLayers), "QVTRELQ_PERCLINES_WORKINGLAYERS", FCSettingType::kInteger, 15, nullptr},
    {V(TrelliqSetting::PercLinesAddNote), "QVTRELQ_PERCLINES_ADD_NOTE", FCSettingType::kInteger, 0, nullptr},
    {V(TrelliqSetting::PercLinesProcessMode), "QVTRELQ_PERCLINES_PROCESSMODE", FCSettingType::kInteger, 0, nullptr},
};
// This counts keys, not values: two values each have two rows, so the count of rows and the count
// of distinct values are not the same figure.
constexpr int32_t kRowCount = static_cast<int32_t>(sizeof kSettingRows / sizeof kSettingRows[0]);
// The value array is sized by the enum's Count, so each setting has exactly one stored value
// however many keys feed it.
constexpr int32_t kValueCount = V(TrelliqSetting::Count);

// The placement keys are in x, y, width, height order. They are not rows of the table, which is
// why they are passed separately to the file routines.
constexpr FCPlacementKeys kPlacementKeys = {"QVTRELQ_WINDOWX", "QVTRELQ_WINDOWY", "QVTRELQ_WINDOWWIDTH",
                                            "QVTRELQ_WINDOWHEIGHT"};
// The table's rows plus the four placement keys must come to 61, so adding or removing a row
// breaks the build until this figure is updated.
static_assert(kRowCount + 4 == 61, "61 keys with the placement");

// These two keys carry a different prefix from the table's keys; only ReadDisplayOptions reads
// them.
constexpr const char* kWindowShadeKey = "QVTRELLIQ_WINDOWSHADE";
constexpr const char* kMacroFriendlyKey = "QVTRELLIQ_MACROFRIENDLYMODE";

// gValues is defined before gTable, so within this file the array exists before the table that
// holds a pointer to it is constructed.
FCSettingValue gValues[kValueCount];
FCSettingsTable gTable(kSettingRows, kRowCount, gValues, kValueCount);

}  // namespace

// For the setting values that have two keys, both keys reach the same stored value through these
// accessors.
int32_t GetSettingInt(TrelliqSetting setting) { return gTable.GetInt(V(setting)); }
void SetSettingInt(TrelliqSetting setting, int32_t value) { gTable.SetInt(V(setting), value); }
bool GetSettingBool(TrelliqSetting setting) { return gTable.GetBool(V(setting)); }
void SetSettingBool(TrelliqSetting setting, bool value) { gTable.SetBool(V(setting), value); }
const FCString& GetSettingText(TrelliqSetting setting) { return gTable.GetText(V(setting)); }
void SetSettingText(TrelliqSetting setting, const FCString& value) { gTable.SetText(V(setting), value); }

void InitSettings() { gTable.Init(); }

// The window is passed so that the placement keys can be applied to it along with the table's
// values.
void LoadSettings(__FCUserWindow* window) { LoadSettingsFromFile(&gTable, window, kPlacementKeys); }

void SaveSettings(const __FCUserWindow* window) { SaveSettingsToFile(gTable, window, kPlacementKeys, true); }

void ReadDisplayOptions(TrelliqDisplayOptions* options) {
  // Only windowShade gets a default here; macroFriendly keeps whatever the caller set when the
  // file or the key is missing.
  options->windowShade = false;
  FCSettingsPairs* pairs = LoadSettingsFile(false);
  // A null result means no settings file was loaded, and the options keep the values set above.
  if (!pairs) return;
  pairs->GetBool(kWindowShadeKey, &options->windowShade);
  pairs->GetBool(kMacroFriendlyKey, &options->macroFriendly);
  // The pairs belong to this function once loaded and are deleted after both reads.
  delete pairs;
}
