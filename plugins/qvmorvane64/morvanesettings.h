#pragma once
// The pattern plug-in's process-wide option values: one per settings key, read by the task
// handlers when they fill their controls and run, written when they store their controls, and
// kept in "qvpluginprefs.txt" from one run of the host to the next.
#include <cstdint>

class FCString;
class __FCUserWindow;

// One row of the settings table per key, in the order the keys are written to the file.
enum class MorvaneSetting : int32_t {
  Task,
  RespaceIfNecessary,
  BeamedGroupsReorderStyle,
  BeamedGroupsArticPlacement,
  BeamedGroupsArticStyleDigit,
  BeamedGroupsArticType,
  BeamedGroupsArticKeep,
  BeamedGroupsArticMerge,
  BeamedGroupsSlurStyle,
  BeamedGroupsSlurStyleDigit,
  BeamedGroupsSlurShape,
  BeamedGroupsChordSymReplace,
  BeamedGroupsChordSymAltBass,
  ChordsBreakStyle,
  DynamicsCarbonCopySource,
  DynamicsCarbonCopyMusic,
  DynamicsCarbonCopyShrinkSmartShapes,
  DynamicsCarbonCopyLayerAssign,
  DynamicsHairpinsType,
  DynamicsHairpinsPadding,
  DynamicsHairpinsVertPos,
  DynamicsHairpinsCustomPos,
  DynamicsHairpinsMusic,
  DynamicsHairpinsShrink,
  DynamicsSwellsInverse,
  DynamicsSwellsScope,
  DynamicsSwellsDuration,
  DynamicsSwellsFocalPoint,
  DynamicsSwellsPadding,
  DynamicsSwellsVertPos,
  DynamicsSwellsCustomPos,
  PerformanceArticPlacementStyle,
  PerformanceArticStyleDigit,
  PerformanceArticDuration,
  PerformanceArticType,
  PerformanceArticKeep,
  PerformanceArticMerge,
  PerformanceArticTiedDuration,
  PerformanceSlurStyle,
  PerformanceSlurStyleDigit,
  PerformanceSlurDuration,
  PerformanceSlurShape,
  PerformanceSlurIdenticalPitch,
  PerformanceSlurArticulation,
  PerformanceSlurKeepExisting,
  SequencesTwoStatesNumberString,
  SequencesTwoStatesType,
  SequencesTwoStatesGrouping,
  SequencesTwoStatesRest,
  SequencesNumMeasuresCategoryIdx,
  SequencesNumMeasuresCategoryName,
  SequencesNumMeasuresProfile,
  SequencesNumMeasuresReplace,
  SequencesNumStepsMethod,
  SequencesNumStepsMethodNumber,
  SequencesNumStepsCategoryIdx,
  SequencesNumStepsCategoryName,
  SequencesNumStepsProfile,
  SequencesNumStepsReplace,
  Count
};

// Typed access; asking a value of another type than its row's gives 0, false or the empty text.
int32_t GetSettingInt(MorvaneSetting setting);
void SetSettingInt(MorvaneSetting setting, int32_t value);
bool GetSettingBool(MorvaneSetting setting);
void SetSettingBool(MorvaneSetting setting, bool value);
const FCString& GetSettingText(MorvaneSetting setting);
void SetSettingText(MorvaneSetting setting, const FCString& value);

// Every value to its default; run at library load.
void InitSettings();
// The settings file into the values and the window's saved placement.
void LoadSettings(__FCUserWindow* window);
// The values and the window's saved placement (none without a window) into the settings file.
void SaveSettings(const __FCUserWindow* window);
// The task window's window-shade option from "qvpluginoptions.txt"; false without one.
bool ReadWindowShadeOption();
