/*
 * Configures and runs the five rhythm tasks. One constant table lists, for each task id, the
 * generic controls the task shows, with their captions, popup rows and the CadrilloOptions field
 * each popup or check fills and stores. The register, setup and store steps each pass that table,
 * its row count and the handler's task id to shared helpers. Execute sends the task id to its
 * rhythm transformation and then may respace the region. For the rests task, UpdateControlStates
 * hides the options that the chosen mode does not use.
 */
#include "fcrhythmblockhandler.h"

#include <initializer_list>

#include "cadrillotaskcontrols.h"
#include "fcctrlcheckbox.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcrespace.h"
#include "fctaskcontrolinfo.h"
#include "resttransform.h"
#include "rhythmpatterns.h"

namespace {

// The task ids the window hands the handler. Each row of the control table carries one of them,
// and Execute and UpdateControlStates compare GetTaskID against them.
enum RhythmTask : int32_t {
  kNotatedSwing = 1301,
  kRemoveNotatedSwing = 1302,
  kDottedPattern = 1303,
  kReshapeDottedPattern = 1304,
  kRests = 1305,
};

// Each row pairs the value stored in the option with the caption the popup shows.
constexpr FCPopupTableRow kSwingBaseRows[] = {{1, "16th Note"}, {2, "8th Note"}, {3, "Quarter Note"}};
// The removal and reshape tables put value 0, "Any", in front of the same note values the matching
// create tables offer.
constexpr FCPopupTableRow kSwingRemoveRows[] = {{0, "Any"}, {1, "16th Note"}, {2, "8th Note"}, {3, "Quarter Note"}};
constexpr FCPopupTableRow kDottedBaseRows[] = {
    {1, "32nd Note"}, {2, "16th Note"}, {3, "8th Note"}, {4, "Quarter Note"}, {5, "Half Note"}};
constexpr FCPopupTableRow kReshapeBaseRows[] = {
    {0, "Any"}, {1, "32nd Note"}, {2, "16th Note"}, {3, "8th Note"}, {4, "Quarter Note"}, {5, "Half Note"}};
constexpr FCPopupTableRow kReshapeModeRows[] = {{0, "Flatten"}, {1, "Sharpen"}};
// Not in value order: the compound transformation is listed second.
constexpr FCPopupTableRow kRhythmRestsModeRows[] = {{0, "Transform According to Signature"},
                                              {4, "Transform Compound Signature"},
                                              {1, "Replace All-rest Tuplets"},
                                              {2, "Format Compound Rests"},
                                              {3, "Merge Adjacent Rests"}};
// The styles for the rests task's compound options. Both start at 0, "Leave Alone".
constexpr FCPopupTableRow kFullBeatRows[] = {{0, "Leave Alone"}, {1, "Dotted"}, {2, "Split as 2+1"}};
constexpr FCPopupTableRow kSubBeatRows[] = {{0, "Leave Alone"}, {1, "Merged"}, {2, "Two Rests"}};

// Placement of a popup against its label: on the next row, or on the label's own row.
constexpr int32_t kRhythmBelow = FCTaskControlInfo::kNextRow;
constexpr int32_t kRhythmBeside = FCTaskControlInfo::kSameRow;
using O = CadrilloOptions;

// The same control numbers, such as 103 and 104, recur in several tasks with a different caption
// and option each. The task id in each row ties it to one task. Adding a control to a task means
// adding a row here with that task's id.
constexpr FCTaskControlRow kRhythmControls[] = {
    TaskLabel(kNotatedSwing, 103, "Swing Base Value:", 0, 50, 5),
    TaskPopup(kNotatedSwing, 104, PopupTable(kSwingBaseRows), 0, 50, kRhythmBelow, &O::notatedSwingValue),
    TaskCheck(kNotatedSwing, 106, "Swing Rest+Note", 0, 70, 45, &O::notatedSwingRestStart),
    TaskCheck(kNotatedSwing, 107, "Swing Note+Rest", 0, 70, 60, &O::notatedSwingRestEnd),
    TaskCheck(kNotatedSwing, 108, "Hidden Tuplets", 0, 70, 85, &O::notatedSwingHideTuplets),
    TaskLabel(kRemoveNotatedSwing, 103, "Swung base value to remove:", 0, 70, 10),
    TaskPopup(kRemoveNotatedSwing, 104, PopupTable(kSwingRemoveRows), 0, 50, kRhythmBelow, &O::removeNotatedSwingValue),
    TaskLabel(kDottedPattern, 103, "Dotted Base Value:", 0, 50, 5),
    TaskPopup(kDottedPattern, 104, PopupTable(kDottedBaseRows), 0, 50, kRhythmBelow, &O::dottedPatternValue),
    TaskCheck(kDottedPattern, 106, "Process Rest+Note(s)", 0, 70, 45, &O::dottedPatternRestStart),
    TaskCheck(kDottedPattern, 107, "Process Note+Rest(s)", 0, 70, 60, &O::dottedPatternRestEnd),
    TaskCheck(kDottedPattern, 108, "Allow Multiple End Notes", 0, 70, 75, &O::dottedPatternMultipleEnds),
    TaskLabel(kReshapeDottedPattern, 103, "Dotted Base Value:", 0, 50, 10),
    TaskPopup(kReshapeDottedPattern, 104, PopupTable(kReshapeBaseRows), 0, 50, kRhythmBelow, &O::dottedReshapeValue),
    TaskLabel(kReshapeDottedPattern, 105, "Rhythm Mode:", 0, 50, 50),
    TaskPopup(kReshapeDottedPattern, 110, PopupTable(kReshapeModeRows), 0, 50, kRhythmBelow, &O::dottedReshapeMode),
    TaskLabel(kRests, 103, "Mode:", 0, 100, 0),
    TaskPopup(kRests, 104, PopupTable(kRhythmRestsModeRows), 0, 100, kRhythmBelow, &O::restsMode),
    TaskCheck(kRests, 106, "Allow Half Measure Rests", 0, 100, 30, &O::restsTimeSigHalfMeasure),
    TaskLabel(kRests, 105, "Full beat rests:", 0, 50, 50),
    TaskPopup(kRests, 110, PopupTable(kFullBeatRows), 50, 50, kRhythmBeside, &O::restsFullCompoundStyle),
    TaskLabel(kRests, 111, "First 2 sub beats:", 0, 50, 68),
    TaskPopup(kRests, 112, PopupTable(kSubBeatRows), 50, 50, kRhythmBeside, &O::restsFirst2CompoundStyle),
    TaskLabel(kRests, 113, "Last 2 sub beats:", 0, 50, 87),
    TaskPopup(kRests, 114, PopupTable(kSubBeatRows), 50, 50, kRhythmBeside, &O::restsLast2CompoundStyle),
};
// Computed from the array, so it follows any row that is added or removed.
constexpr int32_t kRhythmControlCount = static_cast<int32_t>(sizeof kRhythmControls / sizeof kRhythmControls[0]);

// Rests modes that use the half-measure option, and those that use the compound styles.
bool UsesHalfMeasures(int32_t mode) { return mode == 0 || mode == 4; }
// Only mode 4 uses both. Modes 1 and 3 use neither, so for them the check and all six style
// controls are hidden.
bool UsesCompoundStyles(int32_t mode) { return mode == 2 || mode == 4; }

}  // namespace

// An id outside the five leaves the result false, but the respace below still runs when its option
// is set.
bool FCRhythmBlockHandler::Execute() {
  bool result = false;
  switch (GetTaskID()) {
    case kNotatedSwing: result = rhythm::CreateNotatedSwing(); break;
    case kRemoveNotatedSwing: result = rhythm::RemoveNotatedSwing(); break;
    case kDottedPattern: result = rhythm::CreateDottedPattern(); break;
    case kReshapeDottedPattern: result = rhythm::ReshapeDottedPattern(); break;
    case kRests: result = rhythm::TransformRests(); break;
    default: break;
  }
  if (gCadrilloOptions.respaceIfNecessary) RespaceRegion(false, nullptr);
  return result;
}

void FCRhythmBlockHandler::RegisterControls(FCTaskControlInfos* infos) {
  RegisterTaskControls(kRhythmControls, kRhythmControlCount, GetTaskID(), mControls, infos);
}

void FCRhythmBlockHandler::SetupControls() { SetupTaskControls(kRhythmControls, kRhythmControlCount, GetTaskID(), mControls); }

void FCRhythmBlockHandler::StoreControls() { StoreTaskControls(kRhythmControls, kRhythmControlCount, GetTaskID(), mControls); }

// Controls of the other tasks keep the state the window gave them.
void FCRhythmBlockHandler::UpdateControlStates() {
  if (GetTaskID() != kRests) return;
  const FCMeterTaskControls& c = mControls;
  // No row selected reads as the first row's mode, 0.
  const int32_t mode = GetPopupTableValue(c.popup104, kRhythmRestsModeRows);
  // For example, mode 2 ("Format Compound Rests") hides the half-measure check and shows the three
  // style labels and popups.
  c.check106->SetVisible(UsesHalfMeasures(mode));
  // The casts give the initializer list one element type, FCControl*, so that the labels and
  // popups can share one loop.
  for (FCControl* control : {static_cast<FCControl*>(c.static105), static_cast<FCControl*>(c.static111),
                             static_cast<FCControl*>(c.static113), static_cast<FCControl*>(c.popup110),
                             static_cast<FCControl*>(c.popup112), static_cast<FCControl*>(c.popup114)}) {
    control->SetVisible(UsesCompoundStyles(mode));
  }
}
