// The staff polyphony plug-in's settings: the last task, the respace option and the options of
// all 25 tasks, kept in "qvpluginprefs.txt" with the window's placement, and the two display
// options that "qvpluginoptions.txt" holds and the plug-in only reads.
#ifndef QV_TRELLIQSETTINGS_H
#define QV_TRELLIQSETTINGS_H

#include <cstdint>

class FCString;
class __FCUserWindow;

// One value per setting; the two values of the staff split from voices have two keys each.
enum class TrelliqSetting : int32_t {
  Task,
  RespaceIfNecessary,
  LayersCopySource,
  LayersCopyDestination,
  LayersCopyOverwrite,
  LayersCopyExpressions,
  LayersMoveSource,
  LayersMoveDestination,
  LayersMoveExistingContents,
  LayersSwapLayerList,
  LayersRemoveLayerList,
  LayersRemoveExpression,
  LayersKeepLayerList,
  LayersKeepExpression,
  LayersMergeRemoveUnisons,
  LayersMergeCenter1LayerRests,
  LayersSplitCenterRests,
  LayersSplitDuplicateUnisons,
  LayersSplitSimplifyRests,
  LayersSplitVoicesKeepStemDir,
  StavesMergeMode,
  StavesMergeRemoveSource,
  StavesMergeLayer1Source,
  StavesMergeDestination,
  StavesMergeSortLayers,
  StavesSplitMode,
  StavesSplitSingleUnisons,
  StavesSplitDirection,
  StavesSplitSimplification,
  StavesFromLayerDirection,
  StavesFromVoicesDirection,
  StavesFromVoicesSingleUnisons,
  StavesToLayerDestination,
  StavesToLayerSortOrder,
  StavesSwapRetainClefs,
  ChordLinesWorkingLayers,
  ChordLinesProcessMode,
  ChordLinesProcessModeNoSingle,
  ChordLinesAddInterval,
  ChordLinesAddReference,
  ChordLinesDeleteMode,
  ChordLinesDeleteCustomText,
  ChordLinesDropMode,
  ChordLinesDropRequire4,
  ChordLinesKeepLine,
  ChordLinesKeepCustomText,
  ChordLinesRotateDirection,
  ChordLinesTransposeMode,
  ChordLinesTransposeCustomText,
  ChordLinesTransposeInterval,
  ChordLinesTransposeDirection,
  ChordLinesSplitDirection,
  PercLinesWorkingLayers,
  PercLinesAddNote,
  PercLinesProcessMode,
  Count
};

// Typed access; asking a value of another type than its own gives 0, false or the empty text.
int32_t GetSettingInt(TrelliqSetting setting);
void SetSettingInt(TrelliqSetting setting, int32_t value);
bool GetSettingBool(TrelliqSetting setting);
void SetSettingBool(TrelliqSetting setting, bool value);
const FCString& GetSettingText(TrelliqSetting setting);
void SetSettingText(TrelliqSetting setting, const FCString& value);

// Every value to its default; run at library load.
void InitSettings();
// The settings file into the values and the window's saved placement.
void LoadSettings(__FCUserWindow* window);
// The values and the window's saved placement (none without a window) into the settings file.
void SaveSettings(const __FCUserWindow* window);

// The display options of "qvpluginoptions.txt".
struct TrelliqDisplayOptions {
  bool windowShade = false;
  bool macroFriendly = false;
};
// Window shade is on only for the value "1" and off without the key or the file; macro-friendly
// mode is set only where its key exists, so a missing key keeps the mode given.
void ReadDisplayOptions(TrelliqDisplayOptions* options);

#endif
